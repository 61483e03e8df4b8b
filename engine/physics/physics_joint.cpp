/*
 * Holds a body to another body or to the world with a Bullet constraint, and adds its own spring
 * forces on free linear axes. Anchors, motions and the collision flag are fixed into the
 * constraint, so changing one makes build() create a new one. Drives, target and mass scale are
 * instead read by applyDrives(), which has to run before each step with that step's dt.
 */
#include "engine/physics/physics_joint.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"

namespace eng {

void JointDrive::visit(FieldVisitor& v) {
  field(v, "positionSpring", positionSpring);
  field(v, "positionDamper", positionDamper);
  field(v, "maximumForce", maximumForce);
}

PhysicsJoint::PhysicsJoint(PhysicsWorld& world, PhysicsBody& body, Vec3 anchor,
                           PhysicsBody* connected, Vec3 connectedAnchor)
    : world_(&world),
      body_(&body),
      connected_(connected),
      anchor_(anchor),
      connectedAnchor_(connectedAnchor) {
  body_->joints_.push_back(this);
  if (connected_) connected_->joints_.push_back(this);
  // The motions still have their default, Free, so this first constraint holds nothing until the
  // setters lock axes.
  build();
}

PhysicsJoint::~PhysicsJoint() {
  release();
  for (PhysicsBody* b : {body_, connected_})
    if (b)
      b->joints_.erase(std::remove(b->joints_.begin(), b->joints_.end(), this), b->joints_.end());
}

// The constraint refers to both rigid bodies, so it is removed and freed before either pointer is
// dropped.
void PhysicsJoint::bodyGone(PhysicsBody* b) {
  release();
  if (b == body_) body_ = nullptr;
  if (b == connected_) connected_ = nullptr;
}

void PhysicsJoint::release() {
  if (constraint_ && world_ && world_->bullet_)
    world_->bullet_->world.removeConstraint(constraint_.get());
  constraint_.reset();
}

void PhysicsJoint::build() {
  release();
  if (!body_ || !world_) return;
  // Bullet frames are relative to the centres of mass; the joint frame has the body's axes.
  btTransform inA = bt::toBt(body_->comFrame_.inverse() * RigidPose{anchor_, Quat(1, 0, 0, 0)});
  if (connected_) {
    btTransform inB =
        bt::toBt(connected_->comFrame_.inverse() * RigidPose{connectedAnchor_, Quat(1, 0, 0, 0)});
    // Keep the current relative orientation as the joint's rest orientation.
    Quat rel = glm::inverse(connected_->pose().rotation) * body_->pose().rotation;
    // Turns the connected body's frame so that both frames have the same world axes now, which
    // makes the present angle the zero of the angular limits. Each rebuild takes this zero afresh.
    inB.setBasis(inB.getBasis() * bt::toBt(RigidPose{Vec3(0), rel}).getBasis());
    constraint_ =
        std::make_unique<btGeneric6DofSpring2Constraint>(*body_->rb_, *connected_->rb_, inA, inB);
  } else {
    // Bullet's fixed body sits at the origin, so this frame is in world space: the anchor as
    // given, with the body's present rotation.
    btTransform world(bt::toBt(body_->pose().rotation), bt::toBt(connectedAnchor_));
    constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(
        *body_->rb_, btTypedConstraint::getFixedBody(), inA, world);
  }
  btVector3 lo, hi;
  for (int i = 0; i < 3; ++i) {
    bool locked = linear_[i] == JointMotion::Locked;
    lo[i] = locked ? 0 : 1;
    hi[i] = locked ? 0 : -1;  // lower above upper: free
  }
  constraint_->setLinearLowerLimit(lo);
  constraint_->setLinearUpperLimit(hi);
  for (int i = 0; i < 3; ++i) {
    bool locked = angular_[i] == JointMotion::Locked;
    lo[i] = locked ? 0 : 1;
    hi[i] = locked ? 0 : -1;
  }
  constraint_->setAngularLowerLimit(lo);
  constraint_->setAngularUpperLimit(hi);
  // The second argument disables collisions between the linked bodies, hence the negation. With a
  // disabled body the constraint is built but kept out of the world.
  if (body_->enabled() && (!connected_ || connected_->enabled()))
    world_->bullet_->world.addConstraint(constraint_.get(), !collide_);
}

void PhysicsJoint::setAnchors(Vec3 anchor, Vec3 connectedAnchor) {
  anchor_ = anchor;
  connectedAnchor_ = connectedAnchor;
  build();
}
void PhysicsJoint::setLinearMotion(int axis, JointMotion m) {
  if (axis < 0 || axis > 2 || linear_[axis] == m) return;
  linear_[axis] = m;
  build();
}
void PhysicsJoint::setAngularMotion(int axis, JointMotion m) {
  if (axis < 0 || axis > 2 || angular_[axis] == m) return;
  angular_[axis] = m;
  build();
}
void PhysicsJoint::setLinearDrive(int axis, const JointDrive& d) {
  if (axis >= 0 && axis <= 2) drives_[axis] = d;
}
void PhysicsJoint::setTargetPosition(Vec3 t) {
  target_ = t;
}
void PhysicsJoint::setCollideConnected(bool collide) {
  if (collide == collide_) return;
  collide_ = collide;
  build();
}

namespace {

// How fast a unit impulse along `axis` at `point` changes the body's speed there.
float inverseMassAlong(const btRigidBody& rb, Vec3 point, Vec3 axis) {
  if (rb.getInvMass() == 0) return 0;
  Vec3 arm = glm::cross(point - bt::fromBt(rb.getCenterOfMassPosition()), axis);
  // The angular and linear factors scale the world axes, so motion frozen along one adds nothing
  // to the result.
  btVector3 turn = rb.getInvInertiaTensorWorld() * bt::toBt(arm) * rb.getAngularFactor();
  return rb.getInvMass() * glm::dot(axis, axis * bt::fromBt(rb.getLinearFactor())) +
         glm::dot(arm, bt::fromBt(turn));
}

}  // namespace

void PhysicsJoint::applyDrives(float dt) {
  if (!body_ || !body_->enabled() || (connected_ && !connected_->enabled()) || !(dt > 0)) return;
  RigidPose a = body_->pose();
  Vec3 pa = a.transformPoint(anchor_);
  Vec3 pb = connected_ ? connected_->pose().transformPoint(connectedAnchor_) : connectedAnchor_;
  Vec3 va = body_->pointVelocity(pa);
  Vec3 vb = connected_ ? connected_->pointVelocity(pb) : Vec3(0);
  Vec3 force(0);
  for (int i = 0; i < 3; ++i) {
    const JointDrive& d = drives_[i];
    if (linear_[i] != JointMotion::Free || (d.positionSpring <= 0 && d.positionDamper <= 0))
      continue;
    Vec3 axis = a.rotation * Vec3(i == 0, i == 1, i == 2);
    float offset = glm::dot(pa - pb, axis) - target_[i];
    float speed = glm::dot(va - vb, axis);
    float w =
        inverseMassAlong(*body_->rb_, pa, axis) +
        (connected_ ? inverseMassAlong(*connected_->rb_, pb, axis) / connectedMassScale_ : 0.0f);
    // The spring is taken at the offset expected at the end of the step, offset + dt * speed,
    // which adds positionSpring * dt to the damper.
    float gain = d.positionSpring * dt + d.positionDamper;
    // The divisor accounts for the speed change the force itself causes, which keeps a stiff
    // spring stable. Example: spring 1000, damper 10, dt 0.02, w 0.5 and offset 0.1 at rest give a
    // gain of 30 and a force of -100 / 1.3, about -76.9, where a plain spring would give -100.
    float f = -(d.positionSpring * offset + gain * speed) / (1.0f + gain * dt * w);
    // The limit holds for each axis by itself: forces of 30 and 40 on two axes add up to 50.
    force += axis * std::clamp(f, -d.maximumForce, d.maximumForce);
  }
  if (force == Vec3(0)) return;
  body_->addForceAtPosition(force, pa);
  // The connected body, counted the scale times heavier, takes that much less of the force.
  if (connected_) connected_->addForceAtPosition(-force / connectedMassScale_, pb);
}

// A scale of 4 turns a 100 N drive force into a 25 N reaction on the connected body, while this
// body still gets the full 100 N.
void PhysicsJoint::setConnectedMassScale(float scale) {
  // Not positive or not finite: the true mass.
  connectedMassScale_ = std::isfinite(scale) && scale > 0 ? scale : 1.0f;
}

}  // namespace eng
