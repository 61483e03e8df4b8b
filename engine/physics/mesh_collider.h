#pragma once
// A mesh collider: triangles given in code (setMesh) or a primitive named in the scene file
// ("primitive": "box" | "plane" | "quad" with "size"). Static level geometry uses the
// triangles; `convex` makes a hull of the vertices, which is what moving bodies need (a
// triangle mesh on a moving body is reported and collides poorly).
#include <memory>
#include <string>

#include "engine/physics/collider.h"

namespace eng {

class MeshCollider : public Collider {
  ENG_COMPONENT(MeshCollider, Collider)

 public:
  bool convex = false;
  std::string primitive;  // "" when the mesh comes from setMesh
  Vec3 size{1, 1, 1};     // m, of the primitive

  void setMesh(std::shared_ptr<const MeshData> mesh);
  const std::shared_ptr<const MeshData>& mesh() const { return mesh_; }
  void visit(FieldVisitor& v) override;

 protected:
  bool describeShape(Vec3 scale, ShapeDesc& shape, Vec3& offset) const override;

 private:
  std::shared_ptr<const MeshData> mesh_;
  mutable std::shared_ptr<const MeshData> primitiveMesh_;
  mutable std::string builtPrimitive_;
  mutable Vec3 builtSize_{0, 0, 0};
};

}  // namespace eng
