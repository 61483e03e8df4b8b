/*
 * Keeps one collision shape in the Bullet world, either as a child of a body's compound shape or
 * as a static object of its own. Changes of shape, trigger flag or body take it out with
 * leaveWorld(), alter the state and call place(), which asks wantedPlacement() for the new home.
 * placement_ records where the collider is now, and body_ and pose_ together give its world pose.
 */
#include "engine/physics/physics_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"

namespace eng {

namespace {

// The length test refuses a near-zero quaternion, which callers could not normalize without
// dividing by almost nothing.
bool finitePose(const RigidPose& p) {
  return std::isfinite(p.position.x) && std::isfinite(p.position.y) &&
         std::isfinite(p.position.z) && std::isfinite(p.rotation.x) &&
         std::isfinite(p.rotation.y) && std::isfinite(p.rotation.z) &&
         std::isfinite(p.rotation.w) && glm::length(p.rotation) > 1e-6f;
}

}  // namespace

PhysicsCollider::PhysicsCollider(PhysicsWorld& world, const ShapeDesc& shape, const RigidPose& pose,
                                 std::string name)
    : world_(&world), name_(std::move(name)), desc_(shape) {
  id_ = world.registerCollider(this);
  pose_ = finitePose(pose) ? RigidPose{pose.position, glm::normalize(pose.rotation)} : RigidPose{};
  shape_ = ColliderShape::build(desc_, name_);
  shape_->shape()->setUserPointer(this);
  place();
}

// Leaving comes first: exits are reported while id_ is still registered, and Bullet lets go before
// the shape and object are freed.
PhysicsCollider::~PhysicsCollider() {
  if (!world_) return;
  leaveWorld(true);
  if (body_) body_->detachCollider(this);
  world_->unregisterCollider(this);
}

void PhysicsCollider::worldDestroyed() {
  world_ = nullptr;
  placement_ = Placement::None;
  body_ = nullptr;
}

bool PhysicsCollider::hasValidShape() const {
  return shape_ && shape_->valid();
}

// Bullet's no-response flag belongs to a whole collision object, so a trigger cannot be one child
// of a solid compound and gets its own object even on a body.
PhysicsCollider::Placement PhysicsCollider::wantedPlacement() const {
  if (!enabled_ || !hasValidShape()) return Placement::None;
  if (body_ && !trigger_) return Placement::Compound;
  return Placement::Standalone;
}

// placement_ is cleared before rebuild(), so the body already finds this collider out. A
// standalone object_ is removed but not destroyed, and place() uses it again. With reportExits
// false the pairs are not ended here.
void PhysicsCollider::leaveWorld(bool reportExits) {
  if (!world_) return;
  if (placement_ == Placement::Compound) {
    placement_ = Placement::None;
    childIndex_ = -1;
    if (body_) body_->rebuild();
  } else if (placement_ == Placement::Standalone) {
    placement_ = Placement::None;
    world_->bullet_->world.removeCollisionObject(object_.get());
  }
  if (reportExits) world_->endPairsOf(id_);
}

void PhysicsCollider::place() {
  if (!world_) return;
  leaveWorld(false);
  Placement want = wantedPlacement();
  // Marks the step after the current index: with stepIndex_ at 41 this becomes 42.
  movedStep_ = world_->stepIndex_ + 1;
  if (want == Placement::Compound) {
    if (shape_->concave() && !body_->isKinematic())
      Log::warning("Physics: collider '" + name_ +
                   "' is a mesh on a moving body; use a convex hull");
    placement_ = Placement::Compound;
    body_->rebuild();
  } else if (want == Placement::Standalone) {
    if (!object_) {
      object_ = std::make_unique<btCollisionObject>();
      object_->setUserIndex(kTagCollider);
      object_->setUserPointer(this);
    }
    object_->setCollisionShape(shape_->shape());
    // Built from scratch each time, so a reused object loses the no-response bit once the collider
    // is no longer a trigger.
    int flags =
        btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object_->setCollisionFlags(flags);
    // placement_ is still None here, so this only sets the transform, which addCollisionObject()
    // needs for the broadphase proxy.
    updateStandaloneTransform();
    world_->bullet_->world.addCollisionObject(object_.get(), btBroadphaseProxy::DefaultFilter,
                                              btBroadphaseProxy::AllFilter);
    // Static objects are left out of Bullet's per-step bounds update; we update them on moves.
    object_->forceActivationState(ISLAND_SLEEPING);
    placement_ = Placement::Standalone;
    world_->bullet_->world.updateSingleAabb(object_.get());
  }
}

void PhysicsCollider::updateStandaloneTransform() {
  if (!object_) return;
  btTransform t = bt::toBt(worldPose()) * shape_->offset();
  object_->setWorldTransform(t);
  object_->setInterpolationWorldTransform(t);
  if (placement_ == Placement::Standalone && world_) {
    world_->bullet_->world.updateSingleAabb(object_.get());
    movedStep_ = world_->stepIndex_ + 1;
  }
}

void PhysicsCollider::setShape(const ShapeDesc& shape) {
  if (!world_) return;
  // Must come before shape_ is assigned, which frees the old shape while Bullet could still point
  // to it.
  leaveWorld(false);
  desc_ = shape;
  shape_ = ColliderShape::build(desc_, name_);
  shape_->shape()->setUserPointer(this);
  // object_ may remain from an earlier standalone placement and would keep a pointer to the freed
  // shape if place() does not use it.
  if (object_) object_->setCollisionShape(shape_->shape());
  place();
}

void PhysicsCollider::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!world_) return;
  if (!enabled)
    leaveWorld(true);
  else
    place();
}

void PhysicsCollider::setTrigger(bool trigger) {
  if (trigger == trigger_) return;
  if (world_) leaveWorld(true);
  trigger_ = trigger;
  place();
}

void PhysicsCollider::setLayer(int layer) {
  if (!LayerMatrix::isValidLayer(layer)) {
    Log::warning("Physics: collider '" + name_ + "': layer " + std::to_string(layer) +
                 " is not 0 to 31");
    return;
  }
  if (layer == layer_) return;
  layer_ = layer;
  place();  // re-adding makes the broadphase filter its pairs again
}

void PhysicsCollider::setMaterial(std::shared_ptr<const PhysicMaterial> material) {
  material_ = std::move(material);
}

void PhysicsCollider::setPose(const RigidPose& pose) {
  if (!finitePose(pose)) {
    Log::warning("Physics: collider '" + name_ + "': pose is not finite; ignored");
    return;
  }
  pose_ = {pose.position, glm::normalize(pose.rotation)};
  // A solid collider's move on a body costs a rebuild of the compound; out of the world the pose
  // is only stored, and place() applies it later.
  if (placement_ == Placement::Standalone)
    updateStandaloneTransform();
  else if (placement_ == Placement::Compound && body_)
    body_->rebuild();
}

RigidPose PhysicsCollider::worldPose() const {
  return body_ ? body_->pose() * pose_ : pose_;
}

void PhysicsCollider::attach(PhysicsBody* body) {
  if (body == body_ || !world_) return;
  if (body && body->world() != world_) {
    Log::warning("Physics: collider '" + name_ + "' cannot join a body of another world");
    return;
  }
  RigidPose world = worldPose();
  // leaveWorld() rebuilds through body_, so the old body must still be set here.
  leaveWorld(true);
  if (body_) body_->detachCollider(this);
  body_ = body;
  // Example: a collider at x = 11 joining an unrotated body at x = 10 gets a local x of 1 and does
  // not move.
  pose_ = body ? body->pose().inverse() * world : world;
  if (body) body->attachCollider(this);
  place();
}

void PhysicsCollider::attach(PhysicsBody* body, const RigidPose& pose) {
  if (!world_) return;
  if (body && body->world() != world_) {
    Log::warning("Physics: collider '" + name_ + "' cannot join a body of another world");
    return;
  }
  if (!finitePose(pose)) {
    Log::warning("Physics: collider '" + name_ + "': pose is not finite; ignored");
    return;
  }
  if (body != body_) {
    leaveWorld(true);
    if (body_) body_->detachCollider(this);
    body_ = body;
    if (body) body->attachCollider(this);
  } else {
    // The body stays the same and only the pose changes, so no exits are reported.
    leaveWorld(false);
  }
  pose_ = {pose.position, glm::normalize(pose.rotation)};
  place();
}

// Returns centre and half extents: corners (1, 0, 0) and (3, 4, 6) give (2, 2, 3) and (1, 2, 3).
Bounds PhysicsCollider::bounds() const {
  if (!hasValidShape() || placement_ == Placement::None) return {};
  btTransform t = bt::toBt(worldPose()) * shape_->offset();
  btVector3 lo, hi;
  shape_->shape()->getAabb(t, lo, hi);
  Vec3 l = bt::fromBt(lo), h = bt::fromBt(hi);
  return {(l + h) * 0.5f, (h - l) * 0.5f};
}

}  // namespace eng
