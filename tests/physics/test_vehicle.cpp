/*
 * Puts together the car that the wheel tests drive and gives them its controls. The constructor
 * builds the body first, because the chassis collider and the four wheels attach to it; wheels are
 * stored in the order of the Wheel enum, which the motor and steering calls rely on. Torque goes
 * to the rear pair, steering to the front pair and braking to all four. launch steps the world
 * itself, so everything else in that world moves on as well.
 */
#include "tests/physics/test_vehicle.h"

namespace eng::test {

TestVehicle::TestVehicle(PhysicsWorld& world, const RigidPose& pose) {
  body_ = std::make_unique<PhysicsBody>(world, pose, "test vehicle");
  body_->setMass(kMass);
  body_->setAngularDrag(0.05f);
  body_->setMaxAngularVelocity(14);
  chassis_ = std::make_unique<PhysicsCollider>(world, ShapeDesc::box(Vec3(0.9f, 0.4f, 2.2f)), pose,
                                               "chassis");
  chassis_->attach(body_.get());
  chassis_->setPose(RigidPose{});
  const Vec3 tops[4] = {{kHalfTrack, kTopY, kHalfBase},
                        {-kHalfTrack, kTopY, kHalfBase},
                        {kHalfTrack, kTopY, -kHalfBase},
                        {-kHalfTrack, kTopY, -kHalfBase}};
  for (int i = 0; i < 4; ++i) {
    auto w = std::make_unique<PhysicsWheel>(world, "wheel");
    w->attach(body_.get());
    w->setLocalPose(RigidPose{tops[i], Quat(1, 0, 0, 0)});
    w->setRadius(kRadius);
    w->setMass(150);
    w->setWheelDampingRate(0.75f);
    w->setSuspensionDistance(kTravel);
    w->setForceAppPointDistance(0);
    w->setSuspensionSpring(JointSpring{45000, 2500, 0.5f});
    w->setForwardFriction(WheelFrictionCurve{1.0f, 1.5f, 1.5f, 1.0f, 1.5f});
    w->setSidewaysFriction(WheelFrictionCurve{0.2f, 1.0f, 0.5f, 0.75f, 0.8f});
    wheels_[size_t(i)] = std::move(w);
  }
  // Both step counts are 30, so the speed threshold makes no difference.
  wheels_[0]->configureVehicleSubsteps(1000, 30, 30);
}

float TestVehicle::forwardSpeed() {
  return glm::dot(body_->velocity(), body_->pose().rotation * Vec3(0, 0, 1));
}

void TestVehicle::setMotor(float rearTorque) {
  wheels_[RearRight]->setMotorTorque(rearTorque);
  wheels_[RearLeft]->setMotorTorque(rearTorque);
}

void TestVehicle::setBrake(float torque) {
  for (auto& w : wheels_) w->setBrakeTorque(torque);
}

void TestVehicle::setSteer(float degrees) {
  wheels_[FrontRight]->setSteerAngle(degrees);
  wheels_[FrontLeft]->setSteerAngle(degrees);
}

void TestVehicle::launch(float speed) {
  // Hold the body at speed until the tires have spun the wheels up to it.
  PhysicsWorld& world = *body_->world();
  for (int i = 0; i < 50; ++i) {
    body_->setVelocity(body_->pose().rotation * Vec3(0, 0, speed));
    body_->setAngularVelocity(Vec3(0));
    world.step(0.02f);
  }
  // The last step's tire forces may have changed the velocity, so it is set once more before the
  // caller takes over.
  body_->setVelocity(body_->pose().rotation * Vec3(0, 0, speed));
}

}  // namespace eng::test
