/*
 * Wraps one Bullet rigid body. Bullet stores the transform of the centre of mass and principal
 * axes, while callers speak of the object's pose; comFrame_ converts between the two, so it must
 * always match the frame the compound was built around. Changes of shape, centre of mass or
 * kinematic state go through rebuild(), which takes the body out of the world and puts it back.
 * Forces collect in four sums that beginStep() hands to Bullet and clears; endStep() then shifts
 * currentPose_ into previousPose_, the pair renderPose() blends. world_ becomes null if the world
 * dies first, so code that reaches through it has to test it.
 */
#include "engine/physics/physics_body.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/physics_collider.h"
#include "engine/physics/physics_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/wheel_vehicle.h"

namespace eng {

namespace {

bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// The length test rejects a quaternion near zero, which cannot be normalised. Code that accepts a
// pose from outside normalises it right after this check.
bool finitePose(const RigidPose& p) {
  return finite(p.position) && std::isfinite(p.rotation.x) && std::isfinite(p.rotation.y) &&
         std::isfinite(p.rotation.z) && std::isfinite(p.rotation.w) &&
         glm::length(p.rotation) > 1e-6f;
}
bool nonZero(Vec3 v) {
  return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f;
}

// Bodies whose velocities stay below these for two seconds go to sleep (m/s, rad/s).
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;
constexpr float kPlaceholderRadius = 0.01f;  // m

}  // namespace

// registerBody() comes before rebuild(), which does the real setup: mass, compound children and
// entry into the simulation. The body has no motion state, so poses are read from and written to
// the Bullet body directly.
PhysicsBody::PhysicsBody(PhysicsWorld& world, const RigidPose& pose, std::string name)
    : world_(&world), name_(std::move(name)) {
  // An invalid starting pose is replaced by the default one without a warning, unlike in
  // setPose().
  RigidPose start =
      finitePose(pose) ? RigidPose{pose.position, glm::normalize(pose.rotation)} : RigidPose{};
  compound_ = std::make_unique<btCompoundShape>(true, 0);
  placeholder_ = std::make_unique<btSphereShape>(kPlaceholderRadius);
  btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(),
                                                bt::toBt(inertia_));
  rb_ = std::make_unique<btRigidBody>(info);
  rb_->setUserIndex(kTagBody);
  rb_->setUserPointer(this);
  // Without this flag, adding the body to the world would overwrite its gravity with the Bullet
  // world's own, undoing what applyGravityToBullet() chose.
  rb_->setFlags(rb_->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  // Bullet runs its contact-added callback only for contacts where at least one object carries
  // this flag.
  rb_->setCollisionFlags(rb_->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
  rb_->setDamping(0, 0);  // our drag rule runs instead (see applyDrag)
  rb_->setSleepingThresholds(kSleepLinear, kSleepAngular);
  rb_->setCenterOfMassTransform(bt::toBt(start));
  previousPose_ = currentPose_ = start;
  world.registerBody(this);
  rebuild();
}

// Joints are told first, even when the world is already gone. The lists are copied before looping
// because the calls may remove entries from the originals. The Bullet body leaves the world only
// after the colliders have detached, and unregistering comes last.
PhysicsBody::~PhysicsBody() {
  std::vector<PhysicsJoint*> joints = joints_;
  for (PhysicsJoint* j : joints) j->bodyGone(this);
  joints_.clear();
  if (!world_) return;
  if (vehicle_) vehicle_->bodyDestroyed();
  vehicle_.reset();
  std::vector<PhysicsCollider*> parts = attached_;
  for (PhysicsCollider* c : parts) c->attach(nullptr);
  if (rb_->isInWorld()) world_->bullet_->world.removeRigidBody(rb_.get());
  world_->unregisterBody(this);
}

void PhysicsBody::worldDestroyed() {
  world_ = nullptr;
  if (vehicle_) vehicle_->worldDestroyed();
  attached_.clear();
  children_.clear();
}

PhysicsCollider* PhysicsBody::collider(int i) const {
  return i >= 0 && i < int(attached_.size()) ? attached_[size_t(i)] : nullptr;
}

// index is Bullet's child index in the compound, which matches children_ because rebuild() adds
// both in the same order. The placeholder sphere has no entry there, so a hit on it gives null.
PhysicsCollider* PhysicsBody::childCollider(int index) const {
  return index >= 0 && index < int(children_.size()) ? children_[size_t(index)] : nullptr;
}

// Only edits the list, ignoring duplicates; the compound and the mass do not change until
// rebuild() runs.
void PhysicsBody::attachCollider(PhysicsCollider* c) {
  if (std::find(attached_.begin(), attached_.end(), c) == attached_.end()) attached_.push_back(c);
}

void PhysicsBody::detachCollider(PhysicsCollider* c) {
  auto it = std::find(attached_.begin(), attached_.end(), c);
  if (it != attached_.end()) attached_.erase(it);
}

// --- mass properties ---

void PhysicsBody::computeMassProperties() {
  // Treats the colliders as one solid of uniform density: mass is shared out by volume, the
  // inertia tensors are summed about the centre of mass, and the sum is diagonalised into
  // principal moments and axes. It writes only inertia_ and comFrame_; the caller must pass them
  // on to Bullet.
  Vec3 com(0);
  if (children_.empty()) {
    com = autoCenterOfMass_ ? Vec3(0) : customCenterOfMass_;
    // 2/5 · m · r² with r = 0.5 gives 0.1 · m, so a 10 kg body gets 1 kg·m² about each axis.
    float moment = 0.1f * mass_;  // a solid ball of 0.5 m radius
    inertia_ = Vec3(moment);
    comFrame_ = {com, Quat(1, 0, 0, 0)};
    return;
  }
  std::vector<float> volumes(children_.size());
  std::vector<btTransform> frames(children_.size());
  float total = 0.0f;
  Vec3 weighted(0);
  for (size_t i = 0; i < children_.size(); ++i) {
    PhysicsCollider* c = children_[i];
    frames[i] = bt::toBt(c->pose_) * c->shape_->offset();
    // The floor keeps total above zero, so the divisions below hold even for shapes without
    // volume.
    volumes[i] = std::max(c->shape_->volume(), 1e-9f);
    total += volumes[i];
    weighted += bt::fromBt(frames[i].getOrigin()) * volumes[i];
  }
  // For example, volumes 1 and 3 centred at x = 0 and x = 4 give 12 / 4 = 3.
  com = autoCenterOfMass_ ? weighted / total : customCenterOfMass_;

  btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
  for (size_t i = 0; i < children_.size(); ++i) {
    // With those volumes a 20 kg body splits into 5 kg and 15 kg.
    float m = mass_ * volumes[i] / total;
    btVector3 local;
    children_[i]->shape_->shape()->calculateLocalInertia(m, local);
    const btMatrix3x3& r = frames[i].getBasis();
    // R · diag(local) · Rᵀ turns the shape's own moments into the object frame's axes, where
    // tensors of differently rotated colliders can be added.
    btMatrix3x3 own = r.scaled(local) * r.transpose();
    // Parallel axis theorem: a part of mass m at offset d adds m · (|d|² · I − d · dᵀ). For d =
    // (2, 0, 0) the diagonal is (0, 4, 4): no extra resistance about x, 4 · m about y and z.
    btVector3 d = frames[i].getOrigin() - bt::toBt(com);
    btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(),
                      d.dot(d) - d.y() * d.y(), -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(),
                      d.dot(d) - d.z() * d.z());
    for (int row = 0; row < 3; ++row) tensor[row] += own[row] + shift[row] * m;
  }
  btMatrix3x3 axes;
  axes.setIdentity();
  tensor.diagonalize(axes, 1e-6f, 32);
  // Bullet reads a zero moment as infinite resistance to turning, so each axis gets a small
  // positive minimum that scales with the mass.
  float floor = 1e-6f * mass_;
  inertia_ = Vec3(std::max(tensor[0][0], floor), std::max(tensor[1][1], floor),
                  std::max(tensor[2][2], floor));
  btQuaternion q;
  axes.getRotation(q);
  // The frame includes the rotation of the principal axes, since Bullet takes only three diagonal
  // moments. The body's Bullet rotation therefore differs from the object's whenever the axes are
  // tilted.
  comFrame_ = {com, glm::normalize(bt::fromBt(q))};
}

void PhysicsBody::applyMassToBullet() {
  // The flags are read before setMassProps() and written back after it, because a mass of zero
  // makes Bullet mark the body static. Both branches clear that bit, so a kinematic body is not
  // treated as immovable scenery.
  int flags = rb_->getCollisionFlags();
  if (kinematic_) {
    rb_->setMassProps(0, btVector3(0, 0, 0));
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    rb_->setMassProps(mass_, bt::toBt(inertia_));
    flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  }
  rb_->setCollisionFlags(flags);
  // A factor of 0 cancels the effect of forces and impulses along or about that world axis; 1
  // leaves it free.
  auto keep = [this](int flag) { return (constraints_ & flag) ? 0.0f : 1.0f; };
  rb_->setLinearFactor(
      btVector3(keep(FreezePositionX), keep(FreezePositionY), keep(FreezePositionZ)));
  rb_->setAngularFactor(
      btVector3(keep(FreezeRotationX), keep(FreezeRotationY), keep(FreezeRotationZ)));
  rb_->updateInertiaTensor();
}

void PhysicsBody::applyGravityToBullet() {
  // The value is an acceleration that Bullet multiplies by the mass it holds at that moment, so in
  // rebuild() this runs after applyMassToBullet().
  Vec3 g = (useGravity_ && !kinematic_ && world_) ? world_->gravity() : Vec3(0);
  rb_->setGravity(bt::toBt(g));
}

void PhysicsBody::applyDetectionMode() {
  // A threshold of zero switches Bullet's swept test off. A body holding only the placeholder has
  // no real size to sweep.
  if (detection_ == CollisionDetectionMode::Discrete || children_.empty()) {
    rb_->setCcdMotionThreshold(0);
    rb_->setCcdSweptSphereRadius(0);
    return;
  }
  btVector3 lo, hi;
  compound_->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 e = hi - lo;
  // For bounds of 1 × 0.2 × 2 m the thinnest size is 0.2, giving a threshold of 0.1 m per step and
  // a sphere radius of 0.08 m. The 0.01 minimum keeps flat shapes from getting a threshold of
  // zero, which would mean off.
  float smallest = std::max(0.01f, std::min(e.x(), std::min(e.y(), e.z())));
  // Sweep when a step moves the body more than half its thinnest size.
  rb_->setCcdMotionThreshold(smallest * 0.5f);
  rb_->setCcdSweptSphereRadius(smallest * 0.4f);
}

void PhysicsBody::rebuild() {
  if (!world_) return;
  // Everything to be preserved is read first: pose() and the centre of mass depend on comFrame_,
  // which computeMassProperties() overwrites.
  RigidPose objectPose = pose();
  Vec3 v = velocity();
  Vec3 w = angularVelocity();
  Vec3 oldCom = worldCenterOfMass();
  btDiscreteDynamicsWorld& bw = world_->bullet_->world;
  // The body must be out of the world while its shape, mass and flags change; removal also drops
  // its broadphase pairs and contacts.
  if (rb_->isInWorld()) bw.removeRigidBody(rb_.get());

  children_.clear();
  layerBits_ = 0;
  for (PhysicsCollider* c : attached_)
    if (c->placement_ == PhysicsCollider::Placement::Compound) {
      // Keeps the collider's index equal to its place in children_ and in the compound. The layer
      // must lie in 0..31 to fit the bit mask.
      c->childIndex_ = int(children_.size());
      children_.push_back(c);
      layerBits_ |= 1u << c->layer();
    }
  computeMassProperties();

  // Removing from the end means no remaining child changes its index.
  while (compound_->getNumChildShapes() > 0)
    compound_->removeChildShapeByIndex(compound_->getNumChildShapes() - 1);
  // Bullet takes the body's origin as its centre of mass, so children go in relative to that
  // frame, not to the object.
  btTransform toCom = bt::toBt(comFrame_.inverse());
  for (PhysicsCollider* c : children_)
    compound_->addChildShape(toCom * bt::toBt(c->pose_) * c->shape_->offset(), c->shape_->shape());
  if (children_.empty()) compound_->addChildShape(btTransform::getIdentity(), placeholder_.get());
  // Adding a child only grows the stored bounds; this shrinks them when colliders were removed or
  // moved.
  compound_->recalculateLocalAabb();
  rb_->setCollisionShape(compound_.get());

  applyMassToBullet();
  // comFrame_ is the new one here, so the object stays where it was although the Bullet transform
  // may jump.
  rb_->setCenterOfMassTransform(bt::toBt(objectPose * comFrame_));
  // Spinning at (0, 0, 2) rad/s with the centre moved by (0.5, 0, 0), the cross product adds (0,
  // 1, 0) m/s. Without it the object would change course whenever a collider is added.
  if (!kinematic_) {
    // Same motion of the material, measured at the new centre of mass.
    rb_->setLinearVelocity(bt::toBt(v + glm::cross(w, worldCenterOfMass() - oldCom)));
    rb_->setAngularVelocity(bt::toBt(w));
  }
  applyDetectionMode();
  applyGravityToBullet();
  // A disabled body stays prepared but outside the world; setEnabled(true) calls rebuild() again
  // to add it.
  if (!enabled_) return;
  // Without explicit filters Bullet would put a kinematic body in its static group, which does not
  // pair with other static-group objects.
  bw.addRigidBody(rb_.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // The state is forced because the ordinary setter cannot leave DISABLE_DEACTIVATION, as is
  // needed when a kinematic body becomes dynamic.
  if (kinematic_ || (vehicle_ && vehicle_->wheelCount() > 0))
    rb_->forceActivationState(DISABLE_DEACTIVATION);
  else
    rb_->forceActivationState(ACTIVE_TAG);
  rb_->activate(true);
  movedStep_ = world_->stepIndex_ + 1;
  if (vehicle_) vehicle_->massPropertiesChanged();
  // Joint frames are relative to the centre of mass, which may have moved.
  std::vector<PhysicsJoint*> joints = joints_;
  for (PhysicsJoint* j : joints) j->build();
}

// NaN, infinity and values out of range leave the old mass in place. The compound needs no
// rebuild, since volume weighting makes the centre of mass independent of the total mass.
void PhysicsBody::setMass(float kg) {
  if (!std::isfinite(kg) || kg < kMinBodyMass || kg > kMaxBodyMass) {
    Log::warning("Physics: body '" + name_ + "': mass " + std::to_string(kg) +
                 " kg is outside 1e-07..1e+09 kg; keeping " + std::to_string(mass_) + " kg");
    return;
  }
  if (kg == mass_) return;
  mass_ = kg;
  computeMassProperties();
  applyMassToBullet();
  rb_->setCenterOfMassTransform(rb_->getCenterOfMassTransform());
  if (vehicle_) vehicle_->massPropertiesChanged();
}

void PhysicsBody::setCenterOfMass(Vec3 local) {
  if (!finite(local)) {
    Log::warning("Physics: body '" + name_ + "': centre of mass must be finite; ignored");
    return;
  }
  if (!autoCenterOfMass_ && customCenterOfMass_ == local)
    return;  // game code may write it every step
  autoCenterOfMass_ = false;
  customCenterOfMass_ = local;
  rebuild();
}

void PhysicsBody::resetCenterOfMass() {
  autoCenterOfMass_ = true;
  rebuild();
}

Vec3 PhysicsBody::worldCenterOfMass() const {
  return bt::fromBt(rb_->getCenterOfMassPosition());
}

// --- settings ---

void PhysicsBody::setUseGravity(bool use) {
  // The wake-up matters because a sleeping body would go on hanging or resting under its old
  // gravity.
  useGravity_ = use;
  applyGravityToBullet();
  wakeUp();
}

void PhysicsBody::setDrag(float perSecond) {
  if (!std::isfinite(perSecond) || perSecond < 0.0f) {
    Log::warning("Physics: body '" + name_ + "': drag must be zero or more; ignored");
    return;
  }
  drag_ = perSecond;
}

void PhysicsBody::setAngularDrag(float perSecond) {
  if (!std::isfinite(perSecond) || perSecond < 0.0f) {
    Log::warning("Physics: body '" + name_ + "': angular drag must be zero or more; ignored");
    return;
  }
  angularDrag_ = perSecond;
}

// Infinity is accepted and means no limit, since no finite speed exceeds it in
// clampAngularVelocity(); zero stops all spin.
void PhysicsBody::setMaxAngularVelocity(float radPerSecond) {
  if (std::isnan(radPerSecond) || radPerSecond < 0.0f) {
    Log::warning("Physics: body '" + name_ +
                 "': maximum angular velocity must be zero or more; ignored");
    return;
  }
  maxAngularVelocity_ = radPerSecond;
}

void PhysicsBody::setMaxDepenetrationVelocity(float metresPerSecond) {
  if (std::isnan(metresPerSecond) || metresPerSecond < 0.0f) {
    Log::warning("Physics: body '" + name_ +
                 "': maximum depenetration velocity must be zero or more; ignored");
    return;
  }
  maxDepenetrationVelocity_ = metresPerSecond;
}

void PhysicsBody::setCollisionDetectionMode(CollisionDetectionMode mode) {
  detection_ = mode;
  applyDetectionMode();
}

void PhysicsBody::setConstraints(int constraints) {
  constraints_ = constraints;
  applyMassToBullet();
}

// On becoming kinematic the velocities are cleared. On the way back rebuild() carries over
// whatever velocity() reports, so the body continues with the speed Bullet derived from its last
// kinematic motion.
void PhysicsBody::setKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  if (kinematic) {
    rb_->setLinearVelocity(btVector3(0, 0, 0));
    rb_->setAngularVelocity(btVector3(0, 0, 0));
  }
  rebuild();
}

// --- pose and velocities ---

RigidPose PhysicsBody::pose() const {
  // The object pose is the centre-of-mass transform times the inverse of comFrame_. Though const,
  // this writes the cached fields, so two threads must not call it on one body at the same time.
  const btTransform& t = rb_->getCenterOfMassTransform();
  // The byte buffer fits a single-precision btTransform; a double-precision Bullet build would
  // stop here at compile time.
  static_assert(sizeof(btTransform) == sizeof(poseFromTransform_));
  // The same bytes in give the same pose out: comparing them keeps every result bit for bit.
  if (!hasLastPose_ || std::memcmp(&t, poseFromTransform_, sizeof t) != 0 ||
      std::memcmp(&comFrame_, &poseFromCom_, sizeof comFrame_) != 0) {
    lastPose_ = bt::fromBt(t) * comFrame_.inverse();
    std::memcpy(poseFromTransform_, &t, sizeof t);
    poseFromCom_ = comFrame_;
    hasLastPose_ = true;
  }
  return lastPose_;
}

void PhysicsBody::setPose(const RigidPose& p) {
  if (!finitePose(p)) {
    Log::warning("Physics: body '" + name_ + "': pose is not finite; ignored");
    return;
  }
  RigidPose pose{p.position, glm::normalize(p.rotation)};
  rb_->setCenterOfMassTransform(bt::toBt(pose * comFrame_));
  // Setting both poses makes renderPose() show the new place at once instead of sliding there from
  // the old one.
  previousPose_ = currentPose_ = pose;
  kinematicTargetSet_ = false;
  if (world_) {
    // Refreshes the broadphase box so that queries made before the next step find the body at its
    // new place.
    if (rb_->isInWorld()) world_->bullet_->world.updateSingleAabb(rb_.get());
    movedStep_ = world_->stepIndex_ + 1;
  }
  // Standalone colliders are not children of the compound, so the new body transform does not
  // carry them along.
  for (PhysicsCollider* c : attached_)
    if (c->placement_ == PhysicsCollider::Placement::Standalone) c->updateStandaloneTransform();
  wakeUp();
}

// For a kinematic body pose() reports the target immediately, while previousPose_ and currentPose_
// stay as they are until endStep(), so interpolated rendering still covers the whole path.
void PhysicsBody::movePose(const RigidPose& p) {
  if (!kinematic_) {
    setPose(p);
    return;
  }
  if (!finitePose(p)) {
    Log::warning("Physics: body '" + name_ + "': pose is not finite; ignored");
    return;
  }
  // Only the world transform moves: Bullet derives the velocity from the interpolation
  // transform at the next step, so pushed bodies see the motion.
  rb_->setWorldTransform(bt::toBt(RigidPose{p.position, glm::normalize(p.rotation)} * comFrame_));
  kinematicTargetSet_ = true;
  if (world_) movedStep_ = world_->stepIndex_ + 1;
}

RigidPose PhysicsBody::renderPose() const {
  // Without a world the fraction is 1, which gives the current pose when interpolating. With 0.25,
  // a move from x = 2 to x = 6 is shown at x = 3.
  float alpha = world_ ? world_->interpolationAlpha() : 1.0f;
  switch (interpolation_) {
    case RigidbodyInterpolation::Interpolate:
      return {glm::mix(previousPose_.position, currentPose_.position, alpha),
              glm::normalize(glm::slerp(previousPose_.rotation, currentPose_.rotation, alpha))};
    case RigidbodyInterpolation::Extrapolate: {
      // Predicts ahead from the last pose: fraction 0.5 of a 0.02 s step is 0.01 s, so 3 m/s shows
      // 0.03 m further on.
      float t = alpha * (world_ ? world_->lastStepLength() : 0.0f);
      Vec3 w = angularVelocity();
      float angle = glm::length(w) * t;
      // The angle test also keeps the division by the length of w away from zero.
      Quat turn = angle > 1e-9f ? glm::angleAxis(angle, w / glm::length(w)) : Quat(1, 0, 0, 0);
      // Uses the velocity at the object's origin rather than at the centre of mass, because a
      // spinning body swings its origin around that centre.
      return {currentPose_.position + pointVelocity(currentPose_.position) * t,
              glm::normalize(turn * currentPose_.rotation)};
    }
    case RigidbodyInterpolation::None:
      break;
  }
  return currentPose_;
}

Vec3 PhysicsBody::velocity() const {
  return bt::fromBt(rb_->getLinearVelocity());
}

// Ignored silently for kinematic bodies. A zero velocity is written without waking, so code that
// stops a body every step does not keep it from sleeping.
void PhysicsBody::setVelocity(Vec3 v) {
  if (!finite(v)) {
    Log::warning("Physics: body '" + name_ + "': velocity is not finite; ignored");
    return;
  }
  if (kinematic_) return;
  rb_->setLinearVelocity(bt::toBt(v));
  if (nonZero(v)) wakeUp();
}

Vec3 PhysicsBody::angularVelocity() const {
  return bt::fromBt(rb_->getAngularVelocity());
}

void PhysicsBody::setAngularVelocity(Vec3 w) {
  if (!finite(w)) {
    Log::warning("Physics: body '" + name_ + "': angular velocity is not finite; ignored");
    return;
  }
  if (kinematic_) return;
  rb_->setAngularVelocity(bt::toBt(w));
  if (nonZero(w)) wakeUp();
}

// Linear velocity plus w × r: turning at (0, 0, 2) rad/s, a point 3 m along x from the centre
// moves at an extra (0, 6, 0) m/s.
Vec3 PhysicsBody::pointVelocity(Vec3 p) const {
  return velocity() + glm::cross(angularVelocity(), p - worldCenterOfMass());
}

// --- forces ---

namespace {

// Rotates v into the principal axes, scales each component by its moment and rotates back. This
// turns an angular acceleration into a torque, or a change of spin into an angular impulse.
Vec3 worldInertiaTimes(const btRigidBody& rb, Vec3 inertia, Vec3 v) {
  const btMatrix3x3& r = rb.getCenterOfMassTransform().getBasis();
  btVector3 local = r.transpose() * bt::toBt(v);
  return bt::fromBt(r * (local * bt::toBt(inertia)));
}

}  // namespace

// Acts through the centre of mass, so it causes no torque. The mass-independent modes are
// converted with the mass at the time of the call: on 2 kg, an acceleration of 10 becomes 20 N and
// a velocity change of 3 becomes 6 N·s.
void PhysicsBody::addForce(Vec3 f, ForceMode mode) {
  if (!finite(f)) {
    Log::warning("Physics: body '" + name_ + "': force is not finite; ignored");
    return;
  }
  if (kinematic_ || !nonZero(f)) return;
  switch (mode) {
    case ForceMode::Force:
      force_ += f;
      break;
    case ForceMode::Acceleration:
      force_ += f * mass_;
      break;
    case ForceMode::Impulse:
      impulse_ += f;
      break;
    case ForceMode::VelocityChange:
      impulse_ += f * mass_;
      break;
  }
  wakeUp();
}

void PhysicsBody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
  if (!finite(f) || !finite(p)) {
    Log::warning("Physics: body '" + name_ + "': force or position is not finite; ignored");
    return;
  }
  if (kinematic_ || !nonZero(f)) return;
  // The arm is measured when the call is made, not when the step applies it. A force (0, 10, 0) at
  // arm (2, 0, 0) adds the torque (0, 0, 20).
  Vec3 arm = p - worldCenterOfMass();
  Vec3 scaled =
      (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) ? f * mass_ : f;
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    force_ += scaled;
    torque_ += glm::cross(arm, scaled);
  } else {
    impulse_ += scaled;
    angularImpulse_ += glm::cross(arm, scaled);
  }
  wakeUp();
}

void PhysicsBody::addTorque(Vec3 t, ForceMode mode) {
  if (!finite(t)) {
    Log::warning("Physics: body '" + name_ + "': torque is not finite; ignored");
    return;
  }
  if (kinematic_ || !nonZero(t)) return;
  switch (mode) {
    case ForceMode::Force:
      torque_ += t;
      break;
    case ForceMode::Acceleration:
      torque_ += worldInertiaTimes(*rb_, inertia_, t);
      break;
    case ForceMode::Impulse:
      angularImpulse_ += t;
      break;
    case ForceMode::VelocityChange:
      angularImpulse_ += worldInertiaTimes(*rb_, inertia_, t);
      break;
  }
  wakeUp();
}

void PhysicsBody::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!world_) return;
  if (enabled) {
    rebuild();
    // Starts both poses at the present place, so interpolation does not sweep from where the body
    // was before it was disabled.
    previousPose_ = currentPose_ = pose();
  } else {
    std::vector<PhysicsJoint*> joints = joints_;
    for (PhysicsJoint* j : joints) j->release();  // Bullet must not solve for a body it lost
    if (rb_->isInWorld()) world_->bullet_->world.removeRigidBody(rb_.get());
  }
}

// --- sleep ---

bool PhysicsBody::isSleeping() const {
  // A body that Bullet has only marked as wanting to sleep still counts as awake.
  return rb_->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsBody::wakeUp() {
  // Restarts Bullet's sleep timer, and leaves DISABLE_DEACTIVATION in force on bodies that have
  // it.
  if (!kinematic_) rb_->activate(true);
}

void PhysicsBody::sleep() {
  if (kinematic_ || (vehicle_ && vehicle_->wheelCount() > 0))
    return;  // wheel solvers keep bodies awake
  rb_->setActivationState(ISLAND_SLEEPING);
}

// --- step hooks ---

void PhysicsBody::beginStep(float) {
  stepForce_ = Vec3(0);
  stepTorque_ = Vec3(0);
  if (!kinematic_ && enabled_) {
    // Impulses change the velocity right here, whereas forces and torques wait in Bullet until it
    // integrates the step.
    if (nonZero(impulse_)) rb_->applyCentralImpulse(bt::toBt(impulse_));
    if (nonZero(angularImpulse_)) rb_->applyTorqueImpulse(bt::toBt(angularImpulse_));
    if (nonZero(force_)) rb_->applyCentralForce(bt::toBt(force_));
    if (nonZero(torque_)) rb_->applyTorque(bt::toBt(torque_));
    stepForce_ = force_;
    stepTorque_ = torque_;
  }
  // Cleared for kinematic and disabled bodies too, so forces gathered in those states do not burst
  // out later.
  force_ = torque_ = impulse_ = angularImpulse_ = Vec3(0);
}

void PhysicsBody::applyDrag(float dt) {
  if (kinematic_ || !enabled_ || !rb_->isActive()) return;
  // Dividing keeps the factor above zero for any drag: 50 with dt = 0.02 gives 1 / 2, where
  // subtracting drag · dt would reach zero and, beyond that, reverse the motion.
  if (drag_ > 0.0f) rb_->setLinearVelocity(rb_->getLinearVelocity() * (1.0f / (1.0f + drag_ * dt)));
  if (angularDrag_ > 0.0f)
    rb_->setAngularVelocity(rb_->getAngularVelocity() * (1.0f / (1.0f + angularDrag_ * dt)));
}

// Scales the whole vector, so the spin axis is kept: (0, 0, 14) under a limit of 7 becomes (0, 0,
// 7).
void PhysicsBody::clampAngularVelocity() {
  if (kinematic_) return;
  btVector3 w = rb_->getAngularVelocity();
  float len = w.length();
  if (len > maxAngularVelocity_ && len > 0.0f)
    rb_->setAngularVelocity(w * (maxAngularVelocity_ / len));
}

void PhysicsBody::recordPreSolveVelocity() {
  preSolveVelocity_ = velocity();
  preSolveAngularVelocity_ = angularVelocity();
}

void PhysicsBody::endStep() {
  if (!enabled_) return;
  clampAngularVelocity();
  // currentPose_ has not been updated yet, so it still holds the result of the last valid step or
  // write and can serve as the fallback.
  if (!finitePose(pose()) || !finite(velocity()) || !finite(angularVelocity())) {
    // The solver diverged (forces or masses beyond float range): the body goes back to where
    // it last was, at rest, so that no NaN stays in the world or reaches the transforms.
    if (!divergenceReported_)
      Log::error("Physics: body '" + name_ + "': its motion became invalid (not finite) in step " +
                 std::to_string(world_ ? world_->stepIndex_ : 0) +
                 "; it was put back at its last valid pose, at rest");
    divergenceReported_ = true;
    rb_->setCenterOfMassTransform(bt::toBt(currentPose_ * comFrame_));
    // For a kinematic body the call above copies the old, invalid transform into the interpolation
    // transform, so it is set explicitly here.
    rb_->setInterpolationWorldTransform(rb_->getCenterOfMassTransform());
    rb_->setLinearVelocity(btVector3(0, 0, 0));
    rb_->setAngularVelocity(btVector3(0, 0, 0));
    rb_->clearForces();
    if (world_ && rb_->isInWorld()) world_->bullet_->world.updateSingleAabb(rb_.get());
  }
  // Must follow the check above, so that only finite poses enter the pair used for rendering.
  previousPose_ = currentPose_;
  currentPose_ = pose();
  kinematicTargetSet_ = false;
  // A sleeping body has not moved, so its standalone colliders are already in place.
  if (kinematic_ || rb_->isActive())
    for (PhysicsCollider* c : attached_)
      if (c->placement_ == PhysicsCollider::Placement::Standalone) c->updateStandaloneTransform();
}

// Creates the wheel set on first use and stops the body from sleeping on every call, undoing an
// earlier wheelsGone().
WheelVehicle& PhysicsBody::ensureVehicle() {
  if (!vehicle_) vehicle_ = std::make_unique<WheelVehicle>(*this);
  rb_->forceActivationState(DISABLE_DEACTIVATION);
  return *vehicle_;
}

// Kinematic bodies are left alone because rebuild() keeps them permanently awake for their own
// sake.
void PhysicsBody::wheelsGone() {
  // The (empty) wheel set stays for later wheels; the body may sleep again meanwhile.
  if (!kinematic_) rb_->forceActivationState(ACTIVE_TAG);
}

}  // namespace eng
