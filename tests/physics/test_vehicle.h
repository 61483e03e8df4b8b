#pragma once
// The four-wheel test body of the wheel collider tests: 1500 kg, a 1.8 × 0.8 × 4.4 m box,
// wheels of 0.35 m radius on a 2.8 m wheelbase and 1.6 m track, set up as the vehicle game
// sets up its wheels (spring 45000 N/m, damper 2500 N·s/m, target 0.5, 150 kg wheels,
// damping 0.75, forward curve (1, 1.5)-(1.5, 1) × 1.5, sideways (0.2, 1)-(0.5, 0.75) × 0.8,
// 30 sub-steps always).
#include <array>
#include <memory>

#include "engine/physics/physics_wheel.h"
#include "tests/physics/physics_test_world.h"

namespace eng::test {

struct TestVehicle {
  static constexpr float kMass = 1500.0f;
  static constexpr float kRadius = 0.35f;
  static constexpr float kTravel = 0.3f;
  static constexpr float kHalfTrack = 0.8f;
  static constexpr float kHalfBase = 1.4f;
  static constexpr float kTopY = -0.2f;  // suspension tops in the body frame
  // Height of the body origin above flat ground with every wheel at its target position.
  static constexpr float kRestHeight = -kTopY + kTravel * 0.5f + kRadius;

  enum Wheel { FrontRight = 0, FrontLeft = 1, RearRight = 2, RearLeft = 3 };

  TestVehicle(PhysicsWorld& world, const RigidPose& pose);
  PhysicsBody& body() { return *body_; }
  PhysicsWheel& wheel(int i) { return *wheels_[size_t(i)]; }
  // Forward speed along the body's +z (m/s).
  float forwardSpeed();
  void setMotor(float rearTorque);
  void setBrake(float torque);
  void setSteer(float degrees);
  // Brings the body to `speed` forward (one second of steps) with the wheels rolling along.
  void launch(float speed);

  std::unique_ptr<PhysicsBody> body_;
  std::unique_ptr<PhysicsCollider> chassis_;
  std::array<std::unique_ptr<PhysicsWheel>, 4> wheels_;
};

}  // namespace eng::test
