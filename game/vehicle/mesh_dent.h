#pragma once
// Denting a mesh: vertices near a contact point are pushed along a direction by an amount
// that falls off with distance, and never end farther than a limit from their rest position.
// Shared by the vehicle's body dents and the Deformar component; both work in the mesh's own
// space, with the undeformed vertices recorded once so that the pass allocates nothing.
#include <span>
#include <vector>

#include "engine/math/types.h"

namespace eng {
class Mesh;
}

namespace game {

// The reach and depth of one dent. A vertex at squared distance q < `squaredReach` from the
// contact moves by direction × `depth` × (`falloffEnd` − √q) / `falloffSpan`, then is pulled
// back to at most `maxDisplacement` from its rest position.
struct DentShape {
  float squaredReach = 0;
  float falloffEnd = 0;
  float falloffSpan = 1;
  float depth = 0;
  float maxDisplacement = 0;
};

// Dents `vertices` (rest positions in `rest`, same length) in place; returns the mean
// displacement length of the vertices that moved, 0 when none did.
float dentVertices(std::span<eng::Vec3> vertices, std::span<const eng::Vec3> rest,
                   const eng::Vec3& contact, const eng::Vec3& direction, const DentShape& shape);

// Dents a mesh whose rest vertices are `rest` (contact and direction in the mesh's space),
// writes the vertices back and recomputes normals and bounds when any moved. A mesh whose
// vertex count no longer matches its recorded rest positions is left alone (returns 0).
// `scratch` is the caller's working copy, kept between calls.
float dentMesh(eng::Mesh& mesh, std::span<const eng::Vec3> rest, const eng::Vec3& contact,
               const eng::Vec3& direction, const DentShape& shape, std::vector<eng::Vec3>& scratch);

// The undeformed state of one mesh, recorded before its first dent.
struct MeshRest {
  std::vector<eng::Vec3> vertices;
  std::vector<eng::Vec3> normals;  // as authored; put back with the vertices
  bool dented = false;             // a dent moved vertices since the record
  const void* owner = nullptr;     // whose mesh was recorded (the mesh holder)
  void record(const eng::Mesh& mesh, const void* holder);
};

// Puts a dented mesh's rest vertices and normals back (same vertex count only).
void restoreMesh(eng::Mesh& mesh, MeshRest& rest);

}  // namespace game
