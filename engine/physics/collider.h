#pragma once
// Base of the collider components. A collider belongs to the nearest Rigidbody among its
// object and the object's ancestors (a compound body), or is static and follows its
// transform. Scene files set "isTrigger" and "sharedMaterial"; size, centre, scale, layer
// and material changes are picked up at the next physics step, the trigger flag and the
// enabled state at once.
#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/shape_desc.h"

namespace eng {

class PhysicsCollider;
class PhysicsModule;
class Rigidbody;

class Collider : public Component {
  ENG_COMPONENT(Collider, Component)

 public:
  AssetRef<PhysicMaterial> sharedMaterial;

  Collider();
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setIsTrigger(bool trigger);
  Rigidbody* attachedRigidbody() const;
  Bounds bounds() const;

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Physics module side.
  PhysicsCollider* engineCollider() const { return collider_.get(); }
  // Follows transform, shape, layer, material and body changes (once per physics step).
  virtual void syncToPhysics();
  // Re-finds the body this collider belongs to (a Rigidbody appeared or went away above it).
  virtual void rebindBody();

 protected:
  // The shape in the collider's frame, already scaled by `scale` (the object's lossy scale),
  // and the collider frame's offset from the object (scaled too). False: nothing to build.
  virtual bool describeShape(Vec3 scale, ShapeDesc& shape, Vec3& center) const = 0;
  // Whether the fields describeShape reads changed since the last call (which remembers
  // them). A collider that says no, and whose transform did not move, is left alone by the
  // step: the town's hundreds of resting colliders cost next to nothing. By default every
  // step describes the shape again.
  virtual bool shapeFieldsChanged() { return true; }
  // Pose of the collider frame relative to `body`'s object (world pose without a body).
  RigidPose framePose(const Rigidbody* body, Vec3 center) const;
  static bool samePose(const RigidPose& a, const RigidPose& b);
  // The nearest enabled Rigidbody on this object or above it.
  Rigidbody* findBody() const;
  // Version of what places the collider frame on its body (the whole chain without a body).
  uint64_t frameVersion(const Rigidbody* body) const;

  bool isTrigger_ = false;
  Handle<Rigidbody> body_;

 private:
  void build();

  std::unique_ptr<PhysicsCollider> collider_;
  ShapeDesc shape_;
  Vec3 center_{0, 0, 0};
  Vec3 scale_{1, 1, 1};
  RigidPose pose_;
  uint64_t seenVersion_ = 0;
  // Version of the objects between this collider and its body when pose_ was taken.
  uint64_t seenFrameVersion_ = 0;
  int layer_ = 0;
};

}  // namespace eng
