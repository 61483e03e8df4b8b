/*
 * Carries the component's public fields into a PhysicsWheel it owns and reads the wheel's results
 * back. onEnable creates the wheel on first use, binds it to a body and pushes the fields;
 * syncToPhysics repeats the push and rebinds when the attached body is out of date. onDisable
 * detaches the wheel but keeps it, and onDestroy frees it, so the other methods test for it first.
 * Without a wheel the queries return zero, false or a pose computed from the transform.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {

WheelCollider::WheelCollider() = default;
WheelCollider::~WheelCollider() = default;

void WheelCollider::visit(FieldVisitor& v) {
  Collider::visit(v);
  fieldInRange(v, "center", center, -kMaxColliderExtent, kMaxColliderExtent);
  fieldInRange(v, "radius", radius, 0.001, 100);
  fieldInRange(v, "mass", mass, kMinBodyMass, kMaxBodyMass);
  fieldInRange(v, "wheelDampingRate", wheelDampingRate, 0, kMaxDrag);
  fieldInRange(v, "suspensionDistance", suspensionDistance, 0, 100);
  fieldInRange(v, "forceAppPointDistance", forceAppPointDistance, -100, 100);
  field(v, "suspensionSpring", suspensionSpring);
  field(v, "forwardFriction", forwardFriction);
  field(v, "sidewaysFriction", sidewaysFriction);
  field(v, "motorTorque", motorTorque);
  field(v, "brakeTorque", brakeTorque);
  field(v, "steerAngle", steerAngle);
}

void WheelCollider::onEnable() {
  PhysicsModule* m = PhysicsModule::current();
  if (!m) {
    PhysicsModule::reportMissing("a wheel collider");
    return;
  }
  if (!wheel_) {
    wheel_ = std::make_unique<PhysicsWheel>(m->world(), gameObject()->path());
    wheel_->setUserData(PhysicsModule::keyOf(this));
  }
  // Settings given before the wheel existed are handed over once; from then on
  // configureVehicleSubsteps goes straight to the wheel.
  if (substepsPending_) {
    wheel_->configureVehicleSubsteps(pendingThreshold_, pendingBelow_, pendingAbove_);
    substepsPending_ = false;
  }
  // With body_ null, rebindBody attaches again whenever it finds a body, even the one used before
  // the disable. Clearing posed_ makes syncToPhysics take the local pose afresh.
  body_.assign(nullptr);
  posed_ = false;
  // Bind before syncing, because the pose is measured against body_.
  rebindBody();
  syncToPhysics();
  m->add(this);
}

void WheelCollider::onDisable() {
  if (wheel_) wheel_->attach(nullptr);
  body_.assign(nullptr);
  if (PhysicsModule* m = PhysicsModule::current()) m->remove(this);
}

void WheelCollider::onDestroy() {
  wheel_.reset();
}

void WheelCollider::rebindBody() {
  if (!wheel_) return;
  Rigidbody* b = findBody();
  // Both levels are compared: the Rigidbody component and the engine body it holds. The same
  // component can come back with a different body(), and the wheel must then be attached again.
  if (b == body_.get() && (!b || wheel_->attachedBody() == b->body())) return;
  body_.assign(b);
  wheel_->attach(b ? b->body() : nullptr);
  posed_ = false;
}

void WheelCollider::syncToPhysics() {
  if (!wheel_) return;
  Rigidbody* b = body_.get();
  if (b ? wheel_->attachedBody() != b->body() : wheel_->attachedBody() != nullptr) rebindBody();
  wheel_->setLayer(gameObject()->layer());
  // The pose on the body, taken from world poses, changes only with the objects between the
  // wheel and its body, the scale or the centre. Taken again each step it would carry the
  // rounding of far coordinates into the sprung masses.
  const Vec3 scale = transform().lossyScale();
  // body_ is read again instead of reusing b, since rebindBody above may have replaced it.
  const uint64_t frame = frameVersion(body_.get());
  if (!posed_ || frame != posedFrameVersion_ || scale != posedScale_ || center != posedCenter_) {
    posed_ = true;
    posedFrameVersion_ = frame;
    posedScale_ = scale;
    posedCenter_ = center;
    // The scale is applied to the centre here: a center.y of 0.5 under a scale of 2 is passed on
    // as 1.
    wheel_->setLocalPose(framePose(body_.get(), center * scale));
  }
  // Pushed on each call without a change test, which is how direct writes to the fields reach the
  // wheel. Radius and travel go over as written, without the object's scale.
  wheel_->setRadius(radius);
  wheel_->setMass(mass);
  wheel_->setWheelDampingRate(wheelDampingRate);
  wheel_->setSuspensionDistance(suspensionDistance);
  wheel_->setForceAppPointDistance(forceAppPointDistance);
  wheel_->setSuspensionSpring(suspensionSpring);
  wheel_->setForwardFriction(forwardFriction);
  wheel_->setSidewaysFriction(sidewaysFriction);
  wheel_->setMotorTorque(motorTorque);
  wheel_->setBrakeTorque(brakeTorque);
  wheel_->setSteerAngle(steerAngle);
}

float WheelCollider::rpm() const {
  return wheel_ ? wheel_->rpm() : 0.0f;
}
bool WheelCollider::isGrounded() const {
  return wheel_ && wheel_->isGrounded();
}
float WheelCollider::sprungMass() const {
  return wheel_ ? wheel_->sprungMass() : 0.0f;
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  // Reset first, so a missing wheel leaves a zeroed hit instead of the caller's old values.
  hit = WheelHit{};
  if (!wheel_) return false;
  WheelGroundHit h;
  bool grounded = wheel_->getGroundHit(h);
  hit.point = h.point;
  hit.normal = h.normal;
  hit.forwardDir = h.forwardDir;
  hit.sidewaysDir = h.sidewaysDir;
  hit.force = h.force;
  hit.forwardSlip = h.forwardSlip;
  hit.sidewaysSlip = h.sidewaysSlip;
  if (h.collider) hit.collider = PhysicsModule::colliderOf(h.collider->userData());
  return grounded;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
  if (!wheel_) {
    // This is the top of the suspension: no travel, steering or spin enters the pose.
    position = transform().position() + transform().rotation() * center;
    rotation = transform().rotation();
    return;
  }
  wheel_->getWorldPose(position, rotation);
}

void WheelCollider::configureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold,
                                             int stepsAboveThreshold) {
  if (wheel_) {
    wheel_->configureVehicleSubsteps(speedThreshold, stepsBelowThreshold, stepsAboveThreshold);
    return;
  }
  // A later call before onEnable overwrites these, so the last settings win.
  substepsPending_ = true;
  pendingThreshold_ = speedThreshold;
  pendingBelow_ = stepsBelowThreshold;
  pendingAbove_ = stepsAboveThreshold;
}

}  // namespace eng
