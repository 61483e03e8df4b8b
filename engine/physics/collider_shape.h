#pragma once
// The Bullet shape built from a ShapeDesc, with the data Bullet keeps pointers into.
// Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/shape_desc.h"

namespace eng {

class ColliderShape {
 public:
  // Always returns a shape; an invalid description gives one with valid() false, after a
  // log message naming what was wrong. `owner` names the collider in that message.
  static std::unique_ptr<ColliderShape> build(const ShapeDesc& desc, const std::string& owner);
  ~ColliderShape();

  bool valid() const { return valid_; }
  btCollisionShape* shape() const { return shape_.get(); }
  // Placement of the Bullet shape in the collider frame (a height field is centred by Bullet).
  const btTransform& offset() const { return offset_; }
  // Solid volume in m³, used to share a body's mass between its colliders.
  float volume() const { return volume_; }
  // Concave shapes (meshes, height fields) can only be static.
  bool concave() const { return concave_; }
  ShapeKind kind() const { return kind_; }

 private:
  ColliderShape() = default;
  bool valid_ = false;
  bool concave_ = false;
  ShapeKind kind_ = ShapeKind::Box;
  float volume_ = 0.0f;
  btTransform offset_ = btTransform::getIdentity();
  std::shared_ptr<const MeshData> mesh_;
  std::vector<float> heights_;  // metres, kept alive for the height field
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface_;
  std::unique_ptr<btCollisionShape> shape_;
};

}  // namespace eng
