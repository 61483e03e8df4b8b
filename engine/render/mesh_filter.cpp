/*
 * Decides which mesh an object draws. On awake a primitive name and size become a shared mesh,
 * unless a mesh is already set. A private copy, made by mesh() or given through setMesh, takes
 * precedence over the shared reference until setSharedMesh drops it.
 */
#include "engine/render/mesh_filter.h"

#include <map>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/primitive_mesh.h"

namespace eng {

namespace {
std::shared_ptr<Mesh> sharedPrimitive(const std::string& kind, Vec3 s) {
  using Key = std::tuple<std::string, float, float, float>;
  // Weak pointers keep the cache from holding a mesh alive: once its last holder is gone, lock()
  // gives null and the next request builds the shape again.
  static std::map<Key, std::weak_ptr<Mesh>> cache;
  const Key key{kind, s.x, s.y, s.z};
  if (auto m = cache[key].lock()) return m;
  std::shared_ptr<Mesh> m;
  if (kind == "box")
    m = PrimitiveMesh::box(s);
  else if (kind == "sphere")
    m = PrimitiveMesh::sphere(0.5f * s.x);
  else if (kind == "cylinder")
    m = PrimitiveMesh::cylinder(0.5f * s.x, s.y);
  else if (kind == "capsule")
    m = PrimitiveMesh::capsule(0.5f * s.x, s.y);
  else if (kind == "plane")
    m = PrimitiveMesh::plane(s.x, s.z);
  else if (kind == "quad")
    m = PrimitiveMesh::quad(s.x, s.y);
  if (m) cache[key] = m;
  return m;
}
}  // namespace

void MeshFilter::visit(FieldVisitor& v) {
  field(v, "mesh", sharedMeshRef);
  field(v, "primitive", primitive);
  field(v, "size", size);
}

void MeshFilter::awake() {
  if (primitive.empty() || sharedMeshRef || own_) return;
  // The negated test also refuses NaN, for which every comparison is false.
  if (!(size.x > 0 && size.y > 0 && size.z > 0)) {
    Log::warning("MeshFilter on '" + gameObject()->path() + "': primitive size must be positive");
    return;
  }
  auto m = sharedPrimitive(primitive, size);
  if (!m) {
    Log::warning("MeshFilter on '" + gameObject()->path() + "': unknown primitive \"" + primitive +
                 "\" (box, cylinder, sphere, capsule, plane, quad)");
    return;
  }
  sharedMeshRef.set(std::move(m), "Primitives/" + primitive);
}

Mesh* MeshFilter::mesh() {
  if (!own_ && sharedMeshRef) {
    // Copied once: later edits of the shared mesh do not reach this copy.
    own_ = std::make_shared<Mesh>(*sharedMeshRef.get());
    own_->setName(sharedMeshRef->name() + " Instance");
  }
  return own_.get();
}

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> m) {
  own_.reset();
  sharedMeshRef.set(std::move(m));
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> m) {
  own_ = std::move(m);
}

}  // namespace eng
