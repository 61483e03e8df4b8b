// Mesh dents (see mesh_dent.h).
#include "game/vehicle/mesh_dent.h"

#include <cmath>

#include "engine/render/mesh.h"

namespace game {

// Pushes mesh vertices near a contact and can later put the mesh back. MeshRest::record comes
// first, then dentMesh copies the current vertices to scratch, has dentVertices move them there
// and writes them back unless the mean is zero. Reach is measured from current positions, so dents
// build on each other. The dent functions leave MeshRest::dented alone; the caller must set it, or
// restoreMesh does nothing.
float dentVertices(std::span<eng::Vec3> vertices, std::span<const eng::Vec3> rest,
                   const eng::Vec3& contact, const eng::Vec3& direction, const DentShape& shape) {
  if (vertices.size() != rest.size() || shape.falloffSpan == 0) return 0;
  float sum = 0;
  int moved = 0;
  const float limit = shape.maxDisplacement;
  for (size_t i = 0; i < vertices.size(); ++i) {
    eng::Vec3& v = vertices[i];
    const eng::Vec3 toContact = contact - v;
    const float q = glm::dot(toContact, toContact);
    if (q >= shape.squaredReach) continue;
    const eng::Vec3 delta =
        direction * (shape.depth * (shape.falloffEnd - std::sqrt(q)) / shape.falloffSpan);
    v += delta;
    const eng::Vec3 offset = v - rest[i];
    const float distance = glm::length(offset);
    // Scales the whole offset from rest, so repeated dents cannot add up past the limit: an offset
    // of 0.3 with a limit of 0.2 shrinks by two thirds.
    if (distance > limit) v = rest[i] + offset * (limit / distance);
    ++moved;
    sum += glm::length(delta);
  }
  return moved ? sum / static_cast<float>(moved) : 0;
}

float dentMesh(eng::Mesh& mesh, std::span<const eng::Vec3> rest, const eng::Vec3& contact,
               const eng::Vec3& direction, const DentShape& shape,
               std::vector<eng::Vec3>& scratch) {
  const std::span<const eng::Vec3> current = mesh.vertices();
  if (current.size() != rest.size() || current.empty()) return 0;
  scratch.assign(current.begin(), current.end());
  const float mean = dentVertices(scratch, rest, contact, direction, shape);
  if (mean == 0) return 0;
  mesh.setVertices(scratch);  // also recomputes the bounds
  mesh.recalculateNormals();
  return mean;
}

void MeshRest::record(const eng::Mesh& mesh, const void* holder) {
  owner = holder;
  vertices.assign(mesh.vertices().begin(), mesh.vertices().end());
  normals.assign(mesh.normals().begin(), mesh.normals().end());
  dented = false;
}

void restoreMesh(eng::Mesh& mesh, MeshRest& rest) {
  if (!rest.dented) return;
  // Cleared before the size check, so a mesh whose vertex count changed is given up, not tried
  // again on each call.
  rest.dented = false;
  if (mesh.vertices().size() != rest.vertices.size() || rest.vertices.empty()) return;
  mesh.setVertices(rest.vertices);
  if (rest.normals.size() == rest.vertices.size())
    mesh.setNormals(rest.normals);
  else
    mesh.recalculateNormals();
}

}  // namespace game
