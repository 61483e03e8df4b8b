#pragma once
// Built-in shapes with normals, uvs and bounds, centred on the origin (the plane lies in the
// xz-plane facing +y; the quad lies in the xy-plane facing -z, towards a default camera).
#include <memory>

#include "engine/render/mesh.h"

namespace eng {

enum class PrimitiveType { Box, Sphere, Cylinder, Capsule, Plane, Quad };

class PrimitiveMesh {
 public:
  // Default sizes match the usual unit primitives: a 1 m cube, a sphere of 1 m diameter, a
  // cylinder and capsule 2 m tall and 1 m wide, a 10 m plane and a 1 m quad.
  static std::shared_ptr<Mesh> create(PrimitiveType type);
  static std::shared_ptr<Mesh> box(Vec3 size = Vec3(1.0f));
  static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 24, int rings = 16);
  static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 2.0f,
                                        int segments = 24);
  static std::shared_ptr<Mesh> capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                       int capRings = 8);
  static std::shared_ptr<Mesh> plane(float width = 10.0f, float length = 10.0f,
                                     int subdivisions = 10);
  static std::shared_ptr<Mesh> quad(float width = 1.0f, float height = 1.0f);
};

}  // namespace eng
