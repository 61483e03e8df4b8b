/*
 * Keeps the settings and the last known state of one wheel and ties it to the WheelVehicle of the
 * body it joins. Setters replace or refuse unusable values, with one warning per kind of mistake,
 * so that the simulation reads usable numbers. Changes of pose or enabled state are passed to the
 * vehicle, and sub-step settings made before there is a vehicle wait for attach(). Spin, extension
 * and ground contact are not computed here; the getters turn them into rpm, a hit and a pose for
 * drawing.
 */
#include "engine/physics/physics_wheel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/math/rotation.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/wheel_vehicle.h"

namespace eng {

namespace {

// One bit per kind of bad setting, collected in warned_. Values must stay distinct powers of two,
// or one warning would silence another.
enum WarnBit : uint32_t {
  kWarnRadius = 1,
  kWarnMass = 2,
  kWarnDamping = 4,
  kWarnTravel = 8,
  kWarnSpring = 16,
  kWarnForward = 32,
  kWarnSideways = 64,
  kWarnMotor = 128,
  kWarnBrake = 256,
  kWarnSteer = 512,
  kWarnAppPoint = 1024,
};

// Radius and mass stay above zero so that inertia() does too: at both minimums it is 0.5 · 0.01 ·
// 0.01² = 5e-7.
constexpr float kMinRadius = 0.01f;   // m
constexpr float kMinMass = 0.01f;     // kg
constexpr float kMaxTravel = 100.0f;  // m

}  // namespace

void JointSpring::visit(FieldVisitor& v) {
  field(v, "spring", spring);
  field(v, "damper", damper);
  field(v, "targetPosition", targetPosition);
}

PhysicsWheel::PhysicsWheel(PhysicsWorld& world, std::string name)
    : world_(&world), name_(std::move(name)) {
  // A new wheel starts fully extended, with both extensions equal so that interpolation has
  // nothing to blend.
  extension_ = previousExtension_ = suspensionDistance_;
}

PhysicsWheel::~PhysicsWheel() {
  // The vehicle refers to its wheels by pointer, so the wheel has to sign off before it is gone.
  if (vehicle_) vehicle_->removeWheel(this);
}

void PhysicsWheel::attach(PhysicsBody* body) {
  // world_ is null once the world has been destroyed; the wheel then cannot join anything.
  if (body == body_ || !world_) return;
  if (body && body->world() != world_) {
    Log::warning("Physics: wheel '" + name_ + "' cannot join a body of another world");
    return;
  }
  // The old vehicle is left before the new one is joined, so the wheel is never in two sets. The
  // contact found under the old body is dropped as well.
  if (vehicle_) vehicle_->removeWheel(this);
  vehicle_ = nullptr;
  body_ = body;
  clearHit();
  if (body) {
    vehicle_ = &body->ensureVehicle();
    vehicle_->addWheel(this);
    // Settings made before there was a vehicle are handed over once. They apply to the whole
    // vehicle, not just to this wheel.
    if (substepsPending_) {
      vehicle_->configureSubsteps(pendingThreshold_, pendingBelow_, pendingAbove_);
      substepsPending_ = false;
    }
  }
}

void PhysicsWheel::setLocalPose(const RigidPose& pose) {
  bool ok = std::isfinite(pose.position.x) && std::isfinite(pose.position.y) &&
            std::isfinite(pose.position.z) && std::isfinite(pose.rotation.w) &&
            glm::length(pose.rotation) > 1e-6f;
  if (!ok) {
    Log::warning("Physics: wheel '" + name_ + "': pose is not finite; ignored");
    return;
  }
  RigidPose p{pose.position, glm::normalize(pose.rotation)};
  // Compared after normalising, so a scaled copy of the current rotation counts as no change and
  // the vehicle is not notified for nothing.
  if (p.position == localPose_.position && p.rotation == localPose_.rotation) return;
  localPose_ = p;
  if (vehicle_) vehicle_->wheelsChanged();
}

void PhysicsWheel::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // A disabled wheel must not go on reporting the ground it last stood on.
  if (!enabled) clearHit();
  if (vehicle_) vehicle_->wheelsChanged();
}

void PhysicsWheel::setLayer(int layer) {
  if (!LayerMatrix::isValidLayer(layer)) {
    Log::warning("Physics: wheel '" + name_ + "': layer " + std::to_string(layer) +
                 " is not 0 to 31");
    return;
  }
  layer_ = layer;
}

// Reports a bad setting once per kind (game code may write it every frame) and returns the
// usable value.
#define WHEEL_WARN_ONCE(bit, text)                                                     \
  do {                                                                                 \
    if (!(warned_ & (bit))) Log::warning("Physics: wheel '" + name_ + "': " + (text)); \
    warned_ |= (bit);                                                                  \
  } while (0)

void PhysicsWheel::setRadius(float m) {
  if (!std::isfinite(m) || m < kMinRadius) {
    WHEEL_WARN_ONCE(kWarnRadius, "radius must be at least 0.01 m");
    // A finite value that is too small is raised to the minimum, while NaN or infinity keeps the
    // previous radius: 0 becomes 0.01, NaN changes nothing.
    m = std::isfinite(m) ? kMinRadius : radius_;
  }
  radius_ = m;
}

void PhysicsWheel::setMass(float kg) {
  if (!std::isfinite(kg) || kg < kMinMass) {
    WHEEL_WARN_ONCE(kWarnMass, "mass must be at least 0.01 kg");
    kg = std::isfinite(kg) ? kMinMass : mass_;
  }
  mass_ = kg;
}

void PhysicsWheel::setWheelDampingRate(float rate) {
  if (!std::isfinite(rate) || rate < 0) {
    WHEEL_WARN_ONCE(kWarnDamping, "damping rate must be zero or more");
    rate = std::isfinite(rate) ? 0.0f : dampingRate_;
  }
  dampingRate_ = rate;
}

void PhysicsWheel::setSuspensionDistance(float m) {
  if (!std::isfinite(m) || m < 0 || m > kMaxTravel) {
    WHEEL_WARN_ONCE(kWarnTravel, "suspension distance must be 0 to 100 m");
    // Finite values go to the nearer limit, so 150 becomes 100 and -1 becomes 0; others keep the
    // old distance.
    m = std::isfinite(m) ? std::clamp(m, 0.0f, kMaxTravel) : suspensionDistance_;
  }
  suspensionDistance_ = m;
}

void PhysicsWheel::setForceAppPointDistance(float m) {
  if (!std::isfinite(m)) {
    WHEEL_WARN_ONCE(kWarnAppPoint, "force application point distance must be finite");
    return;
  }
  forceAppPointDistance_ = m;
}

void PhysicsWheel::setSuspensionSpring(const JointSpring& s) {
  JointSpring v = s;
  auto fix = [](float x, float lo, float hi, float old) {
    return std::isfinite(x) ? std::clamp(x, lo, hi) : old;
  };
  v.spring = fix(s.spring, 0.0f, 1e12f, spring_.spring);
  v.damper = fix(s.damper, 0.0f, 1e12f, spring_.damper);
  v.targetPosition = fix(s.targetPosition, 0.0f, 1.0f, spring_.targetPosition);
  // Any correction makes v differ from the input, so this one comparison covers all three fields.
  // A target of 1.5 is stored as 1 and reported.
  if (!(v == s))
    WHEEL_WARN_ONCE(kWarnSpring, "spring and damper must be zero or more and the target 0 to 1");
  spring_ = v;
}

void PhysicsWheel::setForwardFriction(const WheelFrictionCurve& c) {
  WheelFrictionCurve v;
  // v is stored whether or not anything was reported, so a curve with invalid values is used in
  // its sanitized form.
  if (c.sanitized(v)) WHEEL_WARN_ONCE(kWarnForward, "forward friction curve has invalid values");
  forward_ = v;
}

void PhysicsWheel::setSidewaysFriction(const WheelFrictionCurve& c) {
  WheelFrictionCurve v;
  if (c.sanitized(v)) WHEEL_WARN_ONCE(kWarnSideways, "sideways friction curve has invalid values");
  sideways_ = v;
}

void PhysicsWheel::setMotorTorque(float t) {
  if (!std::isfinite(t)) {
    WHEEL_WARN_ONCE(kWarnMotor, "motor torque must be finite");
    // Falls back to no drive, not to the previous torque, unlike the size and mass settings.
    t = 0;
  }
  motorTorque_ = t;
}

void PhysicsWheel::setBrakeTorque(float t) {
  // Tests for NaN only, so that positive infinity gets through to the cap below.
  if (std::isnan(t) || t < 0) {
    WHEEL_WARN_ONCE(kWarnBrake, "brake torque must be zero or more");
    t = 0;
  }
  t = std::min(t, 1e30f);  // an infinite brake is a lock
  brakeTorque_ = t;
}

void PhysicsWheel::setSteerAngle(float degrees) {
  if (!std::isfinite(degrees)) {
    WHEEL_WARN_ONCE(kWarnSteer, "steer angle must be finite");
    return;
  }
  steerAngle_ = degrees;
}

#undef WHEEL_WARN_ONCE

void PhysicsWheel::configureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
  if (vehicle_) {
    vehicle_->configureSubsteps(speedThreshold, stepsBelow, stepsAbove);
    return;
  }
  // Without a body the latest call wins, and its values wait for the next attach().
  substepsPending_ = true;
  pendingThreshold_ = speedThreshold;
  pendingBelow_ = stepsBelow;
  pendingAbove_ = stepsAbove;
}

float PhysicsWheel::rpm() const {
  // Radians per second to turns per minute: 10 rad/s gives about 95.5.
  return omega_ * 60.0f / 6.28318531f;
}

bool PhysicsWheel::getGroundHit(WheelGroundHit& hit) const {
  hit = hit_;
  // The ground collider may have been destroyed since the last step. Its id then no longer
  // resolves, and the copy gets a null pointer instead of a dangling one; the other fields and the
  // result stay.
  if (grounded_ && hit_.collider && world_ && !world_->collider(hit_.colliderId))
    hit.collider = nullptr;
  return grounded_;
}

void PhysicsWheel::clearHit() {
  grounded_ = false;
  hit_ = WheelGroundHit{};
}

void PhysicsWheel::getWorldPose(Vec3& position, Quat& rotation) const {
  RigidPose frame = body_ ? body_->renderPose() * localPose_ : localPose_;
  float ext = extension_;
  float spin = spin_;
  // Only an interpolated body is drawn between two steps, so only then are extension and spin
  // blended by the same alpha. Extensions 0.2 and 0.3 at alpha 0.25 give 0.225.
  if (body_ && body_->interpolation() == RigidbodyInterpolation::Interpolate && world_) {
    float a = world_->interpolationAlpha();
    ext = previousExtension_ + (extension_ - previousExtension_) * a;
    // This needs previousSpin_ unwrapped: going from 355 to 5 degrees it has to hold -5, or the
    // blend would turn the wheel backwards through 350 degrees.
    spin = previousSpin_ + (spin_ - previousSpin_) * a;
  }
  position = frame.position - frame.rotation * Vec3(0, ext, 0);
  // Read from right to left: spin about the axle, then steer about the strut, then the frame. With
  // steer and spin swapped the axle would not turn with the steering.
  rotation = glm::normalize(frame.rotation * math::angleAxis(steerAngle_, Vec3(0, 1, 0)) *
                            math::angleAxis(spin, Vec3(1, 0, 0)));
}

}  // namespace eng
