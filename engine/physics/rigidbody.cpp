/*
 * Wraps a PhysicsBody as a game component and keeps the object's transform and the body's pose in
 * step. The body is created on the first enable and lives until onDestroy, so a disable does not
 * discard it; before it exists, getters fall back to the stored fields, the transform or zero.
 * seenVersion_ holds the transform version the body already knows: syncToPhysics treats a
 * different version as a teleport by the game, so a physics pose written to the transform has to
 * be followed by recording the new version.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"

namespace eng {

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

void Rigidbody::visit(FieldVisitor& v) {
  fieldInRange(v, "mass", mass_, kMinBodyMass, kMaxBodyMass);
  fieldInRange(v, "drag", drag_, 0, kMaxDrag);
  fieldInRange(v, "angularDrag", angularDrag_, 0, kMaxDrag);
  field(v, "useGravity", useGravity_);
  field(v, "isKinematic", isKinematic_);
  fieldInRange(v, "interpolation", interpolation_, 0, 2);       // RigidbodyInterpolation
  fieldInRange(v, "collisionDetectionMode", detection_, 0, 3);  // CollisionDetectionMode
  field(v, "constraints", constraints_);
}

// Needs body_, and runs once, right after onEnable creates it; later changes go through the
// setters.
void Rigidbody::applySettings() {
  body_->setMass(mass_);
  body_->setDrag(drag_);
  body_->setAngularDrag(angularDrag_);
  body_->setMaxAngularVelocity(maxAngularVelocity_);
  body_->setMaxDepenetrationVelocity(maxDepenetrationVelocity_);
  body_->setUseGravity(useGravity_);
  body_->setKinematic(isKinematic_);
  body_->setInterpolation(RigidbodyInterpolation(interpolation_));
  body_->setCollisionDetectionMode(CollisionDetectionMode(detection_));
  body_->setConstraints(constraints_);
  // Keep what the body accepted (bad values are refused with a message).
  mass_ = body_->mass();
  drag_ = body_->drag();
  angularDrag_ = body_->angularDrag();
}

void Rigidbody::onEnable() {
  PhysicsModule* m = PhysicsModule::current();
  if (!m) {
    PhysicsModule::reportMissing("a rigid body");
    return;
  }
  RigidPose pose{transform().position(), transform().rotation()};
  if (!body_) {
    body_ = std::make_unique<PhysicsBody>(m->world(), pose, gameObject()->path());
    body_->setUserData(PhysicsModule::keyOf(this));
    applySettings();
  } else {
    // Back after a deactivation: where the object is now, with the velocity it had.
    body_->setPose(pose);
    body_->setEnabled(true);
  }
  // The body was just given this pose, so the version is recorded; otherwise syncToPhysics would
  // set it a second time.
  seenVersion_ = transform().version();
  // depth_ counts ancestors: 0 for a root object, 2 for a grandchild.
  depth_ = 0;
  for (GameObject* o = gameObject()->parent(); o; o = o->parent()) ++depth_;
  m->add(this);
  // Runs once the body exists and is enabled, so that colliders placed earlier can join it.
  adoptParts();
}

void Rigidbody::adoptParts() {
  std::vector<Collider*> parts;
  gameObject()->getComponentsInChildren(parts, false);
  for (Collider* c : parts) c->rebindBody();
}

void Rigidbody::onDisable() {
  if (body_) body_->setEnabled(false);
  if (PhysicsModule* m = PhysicsModule::current()) m->remove(this);
}

void Rigidbody::onDestroy() {
  if (!body_) return;
  // Colliders that stay (on objects that live on) become static or join a body above.
  std::vector<Collider*> parts;
  // The list is copied out first because it belongs to body_, which is about to be destroyed; the
  // cast drops user data that does not lead to a Collider.
  for (int i = 0; i < body_->colliderCount(); ++i)
    if (auto* c =
            dynamic_cast<Collider*>(PhysicsModule::componentOf(body_->collider(i)->userData())))
      parts.push_back(c);
  // The reset comes before the rebinding, so that the colliders look for a new body when this one
  // is no longer there to be found.
  body_.reset();
  for (Collider* c : parts) c->rebindBody();
}

// --- settings ---

float Rigidbody::mass() const {
  return body_ ? body_->mass() : mass_;
}
// With a body, the body judges the value and mass_ takes back what it holds, so the two agree even
// after a refusal. Without one the check is done here: -5 or NaN leaves mass_ as it was.
void Rigidbody::setMass(float kg) {
  if (body_) {
    body_->setMass(kg);
    mass_ = body_->mass();
  } else if (std::isfinite(kg) && kg > 0) {
    mass_ = kg;
  }
}
Vec3 Rigidbody::centerOfMass() const {
  return body_ ? body_->centerOfMass() : Vec3(0);
}
void Rigidbody::setCenterOfMass(Vec3 local) {
  if (body_) body_->setCenterOfMass(local);
}
void Rigidbody::resetCenterOfMass() {
  if (body_) body_->resetCenterOfMass();
}
Vec3 Rigidbody::worldCenterOfMass() const {
  return body_ ? body_->worldCenterOfMass() : transform().position();
}
Vec3 Rigidbody::inertiaTensor() const {
  return body_ ? body_->inertiaTensor() : Vec3(0);
}

Vec3 Rigidbody::velocity() const {
  return body_ ? body_->velocity() : Vec3(0);
}
// Velocity lives in the body alone, so a call before the first enable has no effect.
void Rigidbody::setVelocity(Vec3 v) {
  if (body_) body_->setVelocity(v);
}
Vec3 Rigidbody::angularVelocity() const {
  return body_ ? body_->angularVelocity() : Vec3(0);
}
void Rigidbody::setAngularVelocity(Vec3 w) {
  if (body_) body_->setAngularVelocity(w);
}
void Rigidbody::setDrag(float d) {
  if (body_) {
    body_->setDrag(d);
    drag_ = body_->drag();
  } else if (std::isfinite(d) && d >= 0) {
    drag_ = d;
  }
}
void Rigidbody::setAngularDrag(float d) {
  if (body_) {
    body_->setAngularDrag(d);
    angularDrag_ = body_->angularDrag();
  } else if (std::isfinite(d) && d >= 0) {
    angularDrag_ = d;
  }
}
// Without a body just NaN and negative values are refused, so infinity is accepted here, unlike
// for mass and drag.
void Rigidbody::setMaxAngularVelocity(float w) {
  if (body_) {
    body_->setMaxAngularVelocity(w);
    maxAngularVelocity_ = body_->maxAngularVelocity();
  } else if (!std::isnan(w) && w >= 0) {
    maxAngularVelocity_ = w;
  }
}
void Rigidbody::setMaxDepenetrationVelocity(float v) {
  if (body_) {
    body_->setMaxDepenetrationVelocity(v);
    maxDepenetrationVelocity_ = body_->maxDepenetrationVelocity();
  } else if (!std::isnan(v) && v >= 0) {
    maxDepenetrationVelocity_ = v;
  }
}
void Rigidbody::setUseGravity(bool use) {
  useGravity_ = use;
  if (body_) body_->setUseGravity(use);
}
void Rigidbody::setIsKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  if (body_) body_->setKinematic(kinematic);
}
void Rigidbody::setInterpolation(RigidbodyInterpolation mode) {
  interpolation_ = int(mode);
  if (body_) body_->setInterpolation(mode);
}
void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode mode) {
  detection_ = int(mode);
  if (body_) body_->setCollisionDetectionMode(mode);
}
void Rigidbody::setConstraints(int flags) {
  constraints_ = flags;
  if (body_) body_->setConstraints(flags);
}
bool Rigidbody::isSleeping() const {
  return body_ && body_->isSleeping();
}
void Rigidbody::wakeUp() {
  if (body_) body_->wakeUp();
}
void Rigidbody::sleep() {
  if (body_) body_->sleep();
}

// --- forces ---

void Rigidbody::addForce(Vec3 f, ForceMode m) {
  if (body_) body_->addForce(f, m);
}
// Turns the local vector into world space with the body's own rotation, since the transform may be
// showing an interpolated one.
void Rigidbody::addRelativeForce(Vec3 f, ForceMode m) {
  if (body_) body_->addForce(body_->pose().rotation * f, m);
}
void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode m) {
  if (body_) body_->addForceAtPosition(f, p, m);
}
void Rigidbody::addTorque(Vec3 t, ForceMode m) {
  if (body_) body_->addTorque(t, m);
}
void Rigidbody::addRelativeTorque(Vec3 t, ForceMode m) {
  if (body_) body_->addTorque(body_->pose().rotation * t, m);
}
Vec3 Rigidbody::getPointVelocity(Vec3 p) const {
  return body_ ? body_->pointVelocity(p) : Vec3(0);
}

// --- pose ---

Vec3 Rigidbody::position() const {
  return body_ ? body_->pose().position : transform().position();
}
Quat Rigidbody::rotation() const {
  return body_ ? body_->pose().rotation : transform().rotation();
}

void Rigidbody::setPosition(Vec3 p) {
  if (!body_) return;
  body_->setPose({p, body_->pose().rotation});
  writePose(false);
  // writePose(false) does not update seenVersion_, so this must follow it; otherwise the next
  // syncToPhysics would take the write for a change by the game.
  recordTransform();
}

void Rigidbody::setRotation(Quat q) {
  if (!body_) return;
  body_->setPose({body_->pose().position, q});
  writePose(false);
  recordTransform();
}

// A kinematic body goes through movePose; any other body is placed at once by setPosition, which
// also updates the transform.
void Rigidbody::movePosition(Vec3 p) {
  if (!body_) return;
  if (isKinematic_)
    body_->movePose({p, body_->pose().rotation});
  else
    setPosition(p);
}

void Rigidbody::moveRotation(Quat q) {
  if (!body_) return;
  if (isKinematic_)
    body_->movePose({body_->pose().position, q});
  else
    setRotation(q);
}

void Rigidbody::syncToPhysics() {
  if (!body_) return;
  uint64_t v = transform().version();
  if (v == seenVersion_) return;
  seenVersion_ = v;
  body_->setPose({transform().position(), transform().rotation()});
}

void Rigidbody::writePose(bool interpolated) {
  // The plain pose of a sleeping body is not written again, but an interpolated write still goes
  // through, since the render pose may not have reached the final one yet.
  if (!body_ || !body_->enabled() || (body_->isSleeping() && !interpolated)) return;
  // A pose the game wrote since the last step is a teleport that the next step applies; an
  // interpolated pose written now would undo it (a frame may run no step at all).
  if (interpolated && transform().version() != seenVersion_) return;
  RigidPose p = interpolated ? body_->renderPose() : body_->pose();
  transform().setPositionAndRotation(p.position, p.rotation);
  // Recording keeps the render pose out of the simulation: if this write takes the version from 7
  // to 8, seenVersion_ becomes 8 and syncToPhysics leaves the body alone.
  if (interpolated) seenVersion_ = transform().version();
}

void Rigidbody::recordTransform() {
  seenVersion_ = transform().version();
}

}  // namespace eng
