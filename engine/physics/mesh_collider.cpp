/*
 * Turns a mesh or a named primitive into the description a collider's shape is built from. A mesh
 * given through setMesh wins; otherwise the primitive is triangulated once and kept until its name
 * or size changes. The scale is handed on beside the mesh and not baked in, so a cached primitive
 * serves any scale.
 */
#include "engine/physics/mesh_collider.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/physics_types.h"

namespace eng {

namespace {

// Triangles of a primitive of full size `size`, centred on the origin.
std::shared_ptr<MeshData> primitiveMesh(const std::string& name, Vec3 size) {
  auto m = std::make_shared<MeshData>();
  Vec3 h = size * 0.5f;
  if (name == "box") {
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 is (+x, -y, +z).
    for (int i = 0; i < 8; ++i)
      m->vertices.push_back({i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z});
    // Corners run counter-clockwise seen from outside, so both triangles of a face have outward
    // normals.
    const uint32_t faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& f : faces) m->indices.insert(m->indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
  } else if (name == "plane" || name == "quad") {
    // A plane lies in x-z; a quad faces -z in x-y.
    bool quad = name == "quad";
    for (int i = 0; i < 4; ++i) {
      float a = i & 1 ? h.x : -h.x, b = i & 2 ? (quad ? h.y : h.z) : (quad ? -h.y : -h.z);
      m->vertices.push_back(quad ? Vec3(a, b, 0) : Vec3(a, 0, b));
    }
    // With the corners above, this order gives normals along +y for the plane and -z for the quad.
    m->indices = {0, 2, 3, 0, 3, 1};
  } else {
    return nullptr;
  }
  return m;
}

}  // namespace

void MeshCollider::setMesh(std::shared_ptr<const MeshData> mesh) {
  mesh_ = std::move(mesh);
}

void MeshCollider::visit(FieldVisitor& v) {
  Collider::visit(v);
  field(v, "convex", convex);
  field(v, "primitive", primitive);
  fieldInRange(v, "size", size, 0, kMaxColliderExtent);
}

bool MeshCollider::describeShape(Vec3 scale, ShapeDesc& shape, Vec3& offset) const {
  std::shared_ptr<const MeshData> mesh = mesh_;
  if (!mesh && !primitive.empty()) {
    // An unknown name is remembered too, so its warning is not repeated on every call.
    if (builtPrimitive_ != primitive || builtSize_ != size) {
      builtPrimitive_ = primitive;
      builtSize_ = size;
      primitiveMesh_ = primitiveMesh(primitive, size);
      if (!primitiveMesh_)
        Log::warning("Physics: mesh collider on '" + gameObject()->path() +
                     "': unknown primitive \"" + primitive + "\" (box, plane, quad)");
    }
    mesh = primitiveMesh_;
  }
  if (!mesh) return false;
  shape = convex ? ShapeDesc::convexHull(mesh, scale) : ShapeDesc::triangleMesh(mesh, scale);
  offset = Vec3(0);
  return true;
}

}  // namespace eng
