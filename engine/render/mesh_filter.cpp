#include "engine/render/mesh_filter.h"

namespace eng {

void MeshFilter::visit(FieldVisitor& v) { field(v, "mesh", sharedMeshRef); }

Mesh* MeshFilter::mesh() {
  if (!own_ && sharedMeshRef) {
    own_ = std::make_shared<Mesh>(*sharedMeshRef.get());
    own_->setName(sharedMeshRef->name() + " Instance");
  }
  return own_.get();
}

void MeshFilter::setSharedMesh(std::shared_ptr<Mesh> m) {
  own_.reset();
  sharedMeshRef.set(std::move(m));
}

void MeshFilter::setMesh(std::shared_ptr<Mesh> m) { own_ = std::move(m); }

}  // namespace eng
