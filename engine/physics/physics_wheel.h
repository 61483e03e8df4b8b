#pragma once
// One wheel collider: a suspension along the local down axis of its frame, a wheel of given
// radius and mass that spins about the local x axis, and a tire that grips through two
// friction curves. Wheels attach to a body; every wheel of a body runs in that body's
// WheelVehicle, which casts the suspensions and sub-steps spin and tire forces.
//
// Frame: the wheel's local pose (in the body's object frame) is the top of the suspension.
// Local +y is up along the strut, +z forward, +x the axle (right). The steer angle turns
// the wheel about local +y, positive to the right. The wheel centre sits between the top
// (fully compressed) and suspensionDistance below it (fully extended).
//
// Suspension: one cast per step from a little above the top, straight down the strut. The
// spring force is preloaded with the sprung mass × |g| and acts on the offset from the
// target position: force = sprungMass·|g| + spring · (restExtension − extension)
// + damper · compressionSpeed, never pulling. restExtension = suspensionDistance ×
// (1 − targetPosition). So a wheel carrying exactly its sprung load rests at its target
// position whatever the spring rate. Past full compression a hard stop takes over.
//
// Slip (the x axis of the friction curves), in m/s of the contact patch over the ground:
//   forwardSlip  = wheel surface speed − ground speed along the hit's forward direction
//                = ω·radius − v·forward. Positive: the wheel spins faster than the ground
//                passes (drive, wheel spin); negative: slower (braking, a locked wheel
//                reads −speed). 1.0 means the tread slides 1 m/s over the road.
//   sidewaysSlip = v·sideways: the patch's sliding speed along the hit's sideways
//                direction (the axle direction, to the right). Positive: the patch slides
//                to the right. In a right turn (positive steer) the front tires slide
//                outwards-left relative to their heading, so sideways slip is negative and
//                the sideways force points right, into the turn. 1.0 means 1 m/s sideways.
// Combined slip: each slip is divided by its curve's extremum slip; both forces take their
// curve at the combined magnitude, shared in proportion to the two normalised slips, so
// the pair stays inside the friction ellipse. Below about 0.3 m/s of patch speed the tire
// sticks (holds up to its peak grip) instead of creeping, so parked vehicles stay put.
//
// Spin: inertia ½·mass·radius²; motor torque drives, the tire reaction and the damping rate
// (N·m per rad/s) resist; brake torque acts as friction on the spin: it slows the wheel and
// can lock it but never turns it backwards, at any torque (tested up to 9e8 N·m).
//
// Airborne: not grounded, getGroundHit() returns false and leaves a zeroed hit (zero
// normal); the wheel keeps spinning under motor, damping and brake.
#include <cstdint>
#include <string>

#include "engine/physics/physics_types.h"
#include "engine/physics/wheel_friction_curve.h"
#include "engine/physics/wheel_settings.h"

namespace eng {

class FieldVisitor;
class PhysicsWorld;
class PhysicsBody;
class PhysicsCollider;
class WheelVehicle;

struct WheelGroundHit {
  Vec3 point{0, 0, 0};        // ground contact point, world
  Vec3 normal{0, 0, 0};       // ground normal (zero when not grounded)
  Vec3 forwardDir{0, 0, 0};   // rolling direction in the ground plane
  Vec3 sidewaysDir{0, 0, 0};  // axle direction in the ground plane (right)
  float force = 0;            // suspension load on the ground, N (mean over the step)
  float forwardSlip = 0;      // m/s, see the header comment
  float sidewaysSlip = 0;     // m/s, see the header comment
  ColliderId colliderId;      // the ground collider
  PhysicsCollider* collider = nullptr;
};

class PhysicsWheel {
 public:
  explicit PhysicsWheel(PhysicsWorld& world, std::string name = {});
  ~PhysicsWheel();
  PhysicsWheel(const PhysicsWheel&) = delete;
  PhysicsWheel& operator=(const PhysicsWheel&) = delete;

  const std::string& name() const { return name_; }
  // Joins a body's wheel set (null leaves it). Its pose is then read in the body's frame.
  void attach(PhysicsBody* body);
  PhysicsBody* attachedBody() const { return body_; }
  void setLocalPose(const RigidPose& pose);
  const RigidPose& localPose() const { return localPose_; }
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  // The wheel's own layer: its cast hits what this layer collides with.
  void setLayer(int layer);
  int layer() const { return layer_; }

  // --- settings (invalid values are logged once and made usable) ---
  void setRadius(float metres);
  float radius() const { return radius_; }
  void setMass(float kg);
  float mass() const { return mass_; }
  void setWheelDampingRate(float newtonMetresPerRadPerSecond);
  float wheelDampingRate() const { return dampingRate_; }
  void setSuspensionDistance(float metres);
  float suspensionDistance() const { return suspensionDistance_; }
  // Height of the point where suspension and tire forces act, above the base of the
  // resting wheel along the strut (m).
  void setForceAppPointDistance(float metres);
  float forceAppPointDistance() const { return forceAppPointDistance_; }
  void setSuspensionSpring(const JointSpring& spring);
  const JointSpring& suspensionSpring() const { return spring_; }
  void setForwardFriction(const WheelFrictionCurve& curve);
  const WheelFrictionCurve& forwardFriction() const { return forward_; }
  void setSidewaysFriction(const WheelFrictionCurve& curve);
  const WheelFrictionCurve& sidewaysFriction() const { return sideways_; }
  void setMotorTorque(float newtonMetres);
  float motorTorque() const { return motorTorque_; }
  void setBrakeTorque(float newtonMetres);  // >= 0
  float brakeTorque() const { return brakeTorque_; }
  void setSteerAngle(float degrees);
  float steerAngle() const { return steerAngle_; }

  // Sub-stepping of the whole body's wheel set: `stepsBelow` sub-steps per physics step
  // while the body is slower than speedThreshold (m/s), `stepsAbove` otherwise (1 … 100).
  void configureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);

  // --- state ---
  float rpm() const;                                // signed, positive rolling forward
  float angularVelocity() const { return omega_; }  // rad/s, signed
  bool isGrounded() const { return grounded_; }
  // Copies the contact of the last step; false and a zeroed hit when airborne.
  bool getGroundHit(WheelGroundHit& hit) const;
  // Share of the body's mass this suspension carries at rest, kg.
  float sprungMass() const { return sprungMass_; }
  // Wheel centre and rotation (suspension, steer, spin) for per-frame code: follows the
  // body's render pose, so the wheel sits on the interpolated body.
  void getWorldPose(Vec3& position, Quat& rotation) const;
  // Distance of the wheel centre below the suspension top after the last step, m.
  float extension() const { return extension_; }

  void setUserData(uint64_t value) { userData_ = value; }
  uint64_t userData() const { return userData_; }

 private:
  friend class WheelVehicle;
  void worldDestroyed() {
    world_ = nullptr;
    body_ = nullptr;
    vehicle_ = nullptr;
  }
  void clearHit();
  float inertia() const { return 0.5f * mass_ * radius_ * radius_; }

  PhysicsWorld* world_;
  std::string name_;
  PhysicsBody* body_ = nullptr;
  WheelVehicle* vehicle_ = nullptr;
  RigidPose localPose_;
  bool enabled_ = true;
  int layer_ = 0;

  // Until set, the shared defaults (wheel_settings.h).
  float radius_ = kDefaultWheelSettings.radius;
  float mass_ = kDefaultWheelSettings.mass;
  float dampingRate_ = kDefaultWheelSettings.wheelDampingRate;
  float suspensionDistance_ = kDefaultWheelSettings.suspensionDistance;
  float forceAppPointDistance_ = kDefaultWheelSettings.forceAppPointDistance;
  JointSpring spring_ = kDefaultWheelSettings.suspensionSpring;
  WheelFrictionCurve forward_ = kDefaultWheelSettings.forwardFriction;
  WheelFrictionCurve sideways_ = kDefaultWheelSettings.sidewaysFriction;
  float motorTorque_ = 0;
  float brakeTorque_ = 0;
  float steerAngle_ = 0;
  // Sub-step settings kept until the wheel joins a body.
  bool substepsPending_ = false;
  float pendingThreshold_ = 0;
  int pendingBelow_ = 0, pendingAbove_ = 0;
  uint32_t warned_ = 0;  // settings already reported as invalid (one bit each)

  // State.
  float omega_ = 0;         // rad/s
  float spin_ = 0;          // degrees, [0, 360)
  float previousSpin_ = 0;  // degrees, unwrapped relative to spin_
  float extension_ = 0;     // m
  float previousExtension_ = 0;
  bool grounded_ = false;
  WheelGroundHit hit_;
  float sprungMass_ = 0;
  uint64_t userData_ = 0;
};

}  // namespace eng
