#pragma once
// What a collider's geometry is, in the collider's own frame (already scaled by the owner).
// Box: centred, half extents. Sphere: centred. Capsule: centred, `height` is the full length
// including both caps, along `axis` (0 = x, 1 = y, 2 = z). Triangle mesh and convex hull:
// vertices in the collider frame times meshScale. Height field: the terrain's corner is at
// the collider origin and the terrain spans +x and +z.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/types.h"

namespace eng {

class TerrainData;

struct MeshData {
  std::vector<Vec3> vertices;     // m
  std::vector<uint32_t> indices;  // three per triangle
};

enum class ShapeKind { Box, Sphere, Capsule, TriangleMesh, ConvexHull, HeightField };

struct ShapeDesc {
  ShapeKind kind = ShapeKind::Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};    // m, box
  float radius = 0.5f;                   // m, sphere and capsule
  float height = 2.0f;                   // m, capsule, including the caps
  int axis = 1;                          // capsule axis
  std::shared_ptr<const MeshData> mesh;  // triangle mesh and convex hull
  Vec3 meshScale{1, 1, 1};
  std::shared_ptr<const TerrainData> terrain;  // height field
  uint64_t terrainRevision = 0;                // the terrain data's revision when described

  // Same geometry (meshes and terrains by identity).
  bool sameAs(const ShapeDesc& o) const {
    return kind == o.kind && halfExtents == o.halfExtents && radius == o.radius &&
           height == o.height && axis == o.axis && mesh == o.mesh && meshScale == o.meshScale &&
           terrain == o.terrain && terrainRevision == o.terrainRevision;
  }

  static ShapeDesc box(Vec3 halfExtents);
  static ShapeDesc sphere(float radius);
  static ShapeDesc capsule(float radius, float height, int axis = 1);
  static ShapeDesc triangleMesh(std::shared_ptr<const MeshData> mesh, Vec3 scale = Vec3(1));
  static ShapeDesc convexHull(std::shared_ptr<const MeshData> mesh, Vec3 scale = Vec3(1));
  static ShapeDesc heightField(std::shared_ptr<const TerrainData> terrain);
};

}  // namespace eng
