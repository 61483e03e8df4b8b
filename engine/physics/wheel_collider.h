#pragma once
// The wheel collider component on its own child object of a vehicle body: a thin owner of a
// PhysicsWheel (see physics_wheel.h for the suspension, tire and slip definitions). Game
// code writes the public fields directly, every step if it likes; they take effect in the
// next physics step. The suspension top is the object's position plus `center`.
// Wheel colliders make no contacts of their own and are never hit by casts.
#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/physics_wheel.h"
#include "engine/physics/wheel_settings.h"

namespace eng {

struct WheelHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};  // zero when the wheel is in the air
  Vec3 forwardDir{0, 0, 0};
  Vec3 sidewaysDir{0, 0, 0};
  float force = 0;         // N, the suspension's load on the ground
  float forwardSlip = 0;   // m/s: wheel surface speed minus ground speed along forwardDir
  float sidewaysSlip = 0;  // m/s: patch sliding speed along sidewaysDir (to the right)
  Collider* collider = nullptr;
};

class WheelCollider : public Collider, public WheelSettings {
  ENG_COMPONENT(WheelCollider, Collider)

 public:
  // radius, mass, wheelDampingRate, suspensionDistance, forceAppPointDistance,
  // suspensionSpring, forwardFriction, sidewaysFriction: the WheelSettings fields.
  Vec3 center{0, 0, 0};      // m, local
  float motorTorque = 0.0f;  // N·m, positive drives forward
  float brakeTorque = 0.0f;  // N·m, >= 0
  float steerAngle = 0.0f;   // degrees about the local up axis, positive to the right

  WheelCollider();
  ~WheelCollider() override;

  float rpm() const;  // signed, positive rolling forward
  bool isGrounded() const;
  float sprungMass() const;
  bool getGroundHit(WheelHit& hit) const;  // false and a zeroed hit when airborne
  void getWorldPose(Vec3& position, Quat& rotation) const;
  void configureVehicleSubsteps(float speedThreshold, int stepsBelowThreshold,
                                int stepsAboveThreshold);

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void syncToPhysics() override;
  void rebindBody() override;

  PhysicsWheel* engineWheel() const { return wheel_.get(); }

 protected:
  bool describeShape(Vec3, ShapeDesc&, Vec3&) const override { return false; }

 private:
  std::unique_ptr<PhysicsWheel> wheel_;
  // What the wheel's pose on its body was taken from: taken again only when one changes.
  bool posed_ = false;
  uint64_t posedFrameVersion_ = 0;
  Vec3 posedScale_{1, 1, 1}, posedCenter_{0, 0, 0};
  // Sub-step settings given before the wheel existed.
  bool substepsPending_ = false;
  float pendingThreshold_ = 0;
  int pendingBelow_ = 1, pendingAbove_ = 1;
};

}  // namespace eng
