// The physics step: steer angle with the speed limit and the assistant, brakes (foot, hand,
// holding, ABS), engine brake, turn-signal cancel, damaged steering, over-speed tire drag.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/core.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/vehicle/vehicle_fixture.h"

using game::KoVehicleController;
using State = game::KoVehicleController::ControlState;

namespace {

// The tests mostly set a vehicle's state by hand and call one method of its physics step, so each
// expected value can be worked out from the numbers in the test. SetUp lets the vehicle settle on
// the ground first, because the tire and slope tests need a real wheel contact to start from.
// Cases in a table share that one vehicle, so each case must rewrite the inputs and accumulators
// that the case before it changed. The ABS test calls the whole fixedUpdate, and the airborne test
// runs engine frames, since the turn it measures builds up over several steps.
class PhysicsStep : public ::testing::Test {
 protected:
  void SetUp() override {
    world.addGround("Ground", {0, -0.5f, 0}, {400, 1, 400});
    v = world.spawnVehicle({0, 0.3f, 0});
    world.run(1.0);  // set up and settled, nobody driving
    // Expected values with a factor of 0.02 rest on this step length: a rate of one per second
    // moves 0.02 per call.
    v->fixedDeltaTime = 0.02f;
    // Methods called directly do not pass through fixedUpdate, so the wheel contacts are refreshed
    // here once.
    v->CheckGroundedWheelsOnFixedUpdate();
  }
  eng::Rigidbody& body() { return *v->ko_Rigidbody.get(); }
  vehicletest::World world;
  KoVehicleController* v = nullptr;
};

// Without a slide the angle is the input times the 25 degree lock, cut to a limit at speed: an
// input of 0.2 asks for 5 degrees, which is under the 15.66 allowed at 100 km/h and passes
// unchanged. In a slide the assistant adds its strength times the slide angle, so 0.5 x 10 gives 5
// degrees towards the slide even with no input.
TEST_F(PhysicsStep, SteerAngleIsLimitedBySpeedAndAssistedIntoASlide) {
  struct Case {
    const char* what;
    float speed;  // m/s
    float slide;  // degrees of velocity to the right of the heading
    float assist, limit, input;
    float expected;  // degrees
  } cases[] = {
      {"standing: full lock", 0, 0, 0.5f, 0.4f, 1, 25},
      {"100 km/h: limit near 15.7", 27.78f, 0, 0.5f, 0.4f, 1, 15.66f},
      {"100 km/h: small demands pass", 27.78f, 0, 0.5f, 0.4f, 0.2f, 5},
      {"no limit below 0.1 strength", 27.78f, 0, 0.5f, 0.05f, 1, 25},
      {"sliding 10 degrees right at 20 m/s", 20, 10, 0.5f, 0, 0, 5},
      {"slide below 2 degrees: no assist", 20, 1.5f, 0.5f, 0, 0, 0},
      {"assistant off below 0.1", 20, 10, 0.05f, 0, 0, 0},
      {"left slide steers left", 20, -10, 0.5f, 0, 0, -5},
  };
  for (const Case& c : cases) {
    v->_steeringWheel.steeringAssist = c.assist;
    v->_steeringWheel.steeringLimit = c.limit;
    const float a = c.slide * eng::math::kDeg2Rad;
    // The sine goes to x and the cosine to z, so the angle counts from the +z heading of the
    // spawned vehicle and the speed stays the same: 10 degrees at 20 m/s gives about 3.5 sideways
    // and 19.7 forward.
    body().setVelocity(eng::Vec3(std::sin(a), 0, std::cos(a)) * c.speed);
    EXPECT_NEAR(v->SteerAngleOptimized(c.input), c.expected, 0.05f) << c.what;
  }
}

// One full foot brake is 0.6 x 2000 = 1200 of wheel torque. The holding brake gives five times
// that, 6000, and the hand brake 2000 times, 2.4 million, which locks the wheel. The hand brake
// row has the same speed and pedal as the first row, yet neither flag is set: the hand brake
// replaces the holding brake.
TEST_F(PhysicsStep, BrakeTorqueByPedalHandBrakeHoldingBrakeAndABS) {
  const float mass = 2000, force = 0.6f;
  struct Case {
    const char* what;
    float kmh, rpm, pedal;
    bool abs, handBrake;
    float wheelTorque;  // right front wheel (a hand-brake wheel)
    bool braking, holding;
  } cases[] = {
      {"standing, no pedal: holding brake", 0, 0, 0, true, false, 5 * force * mass, true, true},
      {"60 km/h, full brake, ABS: wheels roll", 60, 500, -1, true, false, 0, true, false},
      {"60 km/h, full brake, no ABS", 60, 500, -1, false, false, force * mass, true, false},
      {"ABS below 1.2 km/h brakes the wheels", 1, 5, -1, true, false, force * mass, true, false},
      {"hand brake locks", 0, 0, 0, true, true, 2000 * force * mass, false, false},
      {"throttle: no brake", 30, 300, 1, true, false, 0, false, false},
  };
  v->EnterInVehicle(true);
  for (const Case& c : cases) {
    v->automaticGears = true;
    v->currentGear = 1;
    v->KMh = c.kmh;
    v->mediumRPM = c.rpm;
    v->setPedal(c.pedal);
    v->_brakes.ABS = c.abs;
    v->handBrakeTrue = c.handBrake;
    // Cleared so that a torque left by the previous case cannot pass for the result of this one.
    v->wheelAt(0)->brakeTorque = 0;
    v->Brakes();
    EXPECT_NEAR(v->wheelAt(0)->brakeTorque, c.wheelTorque, 1) << c.what;
    EXPECT_EQ(v->isBraking, c.braking) << c.what;
    EXPECT_EQ(v->brakingAuto, c.holding) << c.what;
  }
}

TEST_F(PhysicsStep, ParkedVehicleBrakesItsHandBrakeWheels) {
  // Nobody drives and automatic gears: the hand brake set on leaving holds the wheels.
  v->handBrakeTrue = true;
  v->setPedal(0);
  v->KMh = 0;
  for (auto& h : v->wheelColliderList) h->brakeTorque = 0;
  v->Brakes();
  // The bound is the locking torque of 2.4 million less a tolerance of 1, far above the 6000 of a
  // holding brake, so only the hand brake can satisfy it.
  EXPECT_GE(v->wheelAt(2)->brakeTorque, 2000 * 0.6f * 2000 - 1);
}

TEST_F(PhysicsStep, EngineBrakeActsAboveTheGearBand) {
  v->EnterInVehicle(true);
  v->theEngineIsRunning = true;
  v->currentGear = 1;
  v->mediumRPM = 500;
  v->currentEngineBrakeLerpValue = 0;
  v->KMh = 57;  // band top 45 x 1.3 = 58.5
  v->StabilizeMotorBrakeForce();
  EXPECT_FLOAT_EQ(v->currentEngineBrakeLerpValue, 0);
  v->KMh = 60;
  v->StabilizeMotorBrakeForce();
  // One step adds 5 x 1.5 x 2000 x 0.02 = 300. Stopping the engine then drops the value to 0 in a
  // single call, with no fade.
  EXPECT_NEAR(v->currentEngineBrakeLerpValue, 5 * 1.5f * 2000 * 0.02f, 1e-2);
  v->theEngineIsRunning = false;
  v->StabilizeMotorBrakeForce();
  EXPECT_FLOAT_EQ(v->currentEngineBrakeLerpValue, 0);
}

// Cancelling takes two stages. With the first flag armed, steering past -0.6 to the left sets the
// second one, and only the return to centre after that switches the indicator off and clears both
// flags. The indicator therefore stays on through the turn itself, and a small correction does not
// cancel it.
TEST_F(PhysicsStep, TurnSignalCancelsAfterTheTurn) {
  v->EnterInVehicle(true);
  v->leftBlinkersOn = true;
  v->disableBlinkers1 = true;
  // The input is written again before every call; 30 calls stand for 0.6 s of steering.
  auto steerFor = [&](float input, int steps) {
    for (int i = 0; i < steps; ++i) {
      v->horizontalInput = input;
      v->VehicleSteeringWheel();
    }
  };
  steerFor(-0.5f, 30);  // not past -0.6: stays on when the wheel comes back
  steerFor(0, 30);
  EXPECT_TRUE(v->leftBlinkersOn);
  steerFor(-1, 30);
  EXPECT_TRUE(v->disableBlinkers2);
  EXPECT_TRUE(v->leftBlinkersOn);
  steerFor(0, 30);
  EXPECT_FALSE(v->leftBlinkersOn);
  EXPECT_FALSE(v->disableBlinkers1 || v->disableBlinkers2);
}

// The pull grows as life falls, because the distortion is divided by the remaining share of life.
// At a life of 1 that share is 1/350, so the distortion counts 350 times, and only the clamp keeps
// the sum a valid input.
TEST_F(PhysicsStep, DamagedSteeringPullStaysAValidInput) {
  v->EnterInVehicle(true);
  v->_damage.affectVolant = true;
  struct Case {
    float life;  // of 350
    float input;
  } cases[] = {{350, 0}, {200, 0}, {1, 0}, {0.01f, 0.9f}, {0.01f, -1}, {0, 0.5f}};
  for (const Case& c : cases) {
    v->vehicleLife = c.life;
    v->horizontalInput = c.input;
    v->VehicleSteeringWheel();
    EXPECT_GE(v->volantDir_horizontalInput, -1) << c.life;
    EXPECT_LE(v->volantDir_horizontalInput, 1) << c.life;
    EXPECT_TRUE(std::isfinite(v->finalAngleDegress)) << c.life;
    const float r = c.life / 350;
    float expected = c.input;
    if (r < 0.7f) {
      // The distortion is read after the call, so the expectation follows whatever value the step
      // used. At zero life the division is replaced by a full pull to one side, left when the
      // distortion is zero or negative.
      const float pull = r > 0 ? v->volantDistortion / r : (v->volantDistortion > 0 ? 1.0f : -1.0f);
      expected = std::clamp(c.input + pull, -1.0f, 1.0f);
    }
    EXPECT_NEAR(v->volantDir_horizontalInput, expected, 1e-5) << c.life;
  }
}

TEST_F(PhysicsStep, OverSpeedTireDragOpposesTheDirectionOfTravel) {
  v->EnterInVehicle(true);
  eng::WheelCollider* wc = v->wheelAt(2);
  eng::WheelHit hit;
  // One contact serves all the calls below, since no simulation step runs between them to move the
  // wheel.
  ASSERT_TRUE(wc->getGroundHit(hit));
  struct Case {
    float speed;  // m/s along the vehicle's forward axis
    float sign;   // expected sign of the forward tire force
  } cases[] = {{60, -1}, {-60, 1}};
  for (const Case& c : cases) {
    body().setVelocity(v->gameObject()->transform().forward() * c.speed);
    // No step runs to update the speed reading, so it is set to match the velocity: 60 m/s is 216
    // km/h. It has no sign, so the direction of travel must come from the body's velocity.
    v->KMh = std::fabs(c.speed) * 3.6f;  // above the 200 km/h top speed
    v->setPedal(0);
    wc->brakeTorque = 0;  // rolling freely: the slip is raised to its lower bound
    v->TireSlips(*wc, hit);
    EXPECT_EQ(v->tireFO.y > 0 ? 1.0f : -1.0f, c.sign) << c.speed;
    // The sign test above counts a zero force as negative, so without this check the forward case
    // would pass with no drag at all.
    EXPECT_NE(v->tireFO.y, 0) << c.speed;
  }
  // Below the top speed the tire model never pushes along the rolling direction.
  body().setVelocity(v->gameObject()->transform().forward() * 20.0f);
  v->KMh = 72;
  wc->brakeTorque = 0;
  v->TireSlips(*wc, hit);
  EXPECT_FLOAT_EQ(v->tireFO.y, 0);
}

TEST_F(PhysicsStep, SlopeHoldingForceFadesWithSlidingSpeed) {
  eng::WheelCollider* wc = v->wheelAt(2);
  eng::WheelHit hit;
  ASSERT_TRUE(wc->getGroundHit(hit));
  // A 10 degree side slope under the wheel.
  hit.normal = eng::math::angleAxis(10, hit.forwardDir) * eng::Vec3(0, 1, 0);
  // The sideways axis has to be rebuilt after the normal is tilted, or it would no longer lie in
  // the slope. Up crossed with forward gives right.
  hit.sidewaysDir = glm::normalize(glm::cross(hit.normal, hit.forwardDir));
  const eng::Vec3 side = hit.sidewaysDir;
  body().setVelocity(side * 0.5f);
  const eng::Vec2 slow = v->LocalSurfaceForce(hit);
  // At 0.5 m/s of sideways sliding the holding force still exceeds a tenth of the wheel load; at 4
  // m/s both components have faded to exactly zero.
  EXPECT_GT(std::fabs(slow.x), 0.1f * hit.force);
  body().setVelocity(side * 4.0f);
  const eng::Vec2 fast = v->LocalSurfaceForce(hit);
  EXPECT_FLOAT_EQ(fast.x, 0);
  EXPECT_FLOAT_EQ(fast.y, 0);
}

TEST_F(PhysicsStep, SuspensionHeightMovesOneMetrePerSecond) {
  v->EnterInVehicle(true);
  v->_suspension.vehicleCustomHeights = {0.4f};
  v->_suspension.indexCustomSuspensionHeight = 0;
  for (int i = 0; i < 5; ++i) v->SetGeneralSuspensionHeight();
  // Five steps of 0.02 m lead from 0.25 to 0.35, still short of the 0.4 target, so the rate is
  // measured and not the end stop.
  EXPECT_NEAR(v->wheelAt(0)->suspensionDistance, 0.25f + 5 * 0.02f, 1e-5);
  v->_suspension.indexCustomSuspensionHeight = 7;  // out of range from level data: ignored
  v->SetGeneralSuspensionHeight();
  EXPECT_NEAR(v->wheelAt(0)->suspensionDistance, 0.35f, 1e-5);
}

TEST_F(PhysicsStep, ABSBrakesTheBodyAndRampsWithBrakeSlowly) {
  v->EnterInVehicle(true);
  struct Case {
    bool slowly;
    float lerpAfterOneStep;
  } cases[] = {{false, 1}, {true, 0.02f}};
  for (const Case& c : cases) {
    body().setVelocity(v->gameObject()->transform().forward() * 16.7f);
    v->KMh = 60;
    v->mediumRPM = 400;
    v->currentGear = 3;
    v->automaticGears = true;
    v->setPedal(-1);
    // The ramp builds on its last value, and the first case leaves it at 1. Without brakeSlowly it
    // is full after one step; with it, it rises by one per second, hence 0.02.
    v->absLerpFactor = 0;
    v->_brakes.brakeSlowly = c.slowly;
    v->fixedUpdate();
    EXPECT_TRUE(v->isBraking) << c.slowly;
    EXPECT_NEAR(v->absLerpFactor, c.lerpAfterOneStep, 1e-4) << c.slowly;
    if (!c.slowly) {
      for (auto& h : v->wheelColliderList)
        EXPECT_FLOAT_EQ(h->brakeTorque, 0) << "the wheels roll under ABS";
    }
  }
}

TEST_F(PhysicsStep, AirborneVehicleLevelsRollsWithSteeringAndPitchesWithThrottle) {
  v->EnterInVehicle(true);
  vehicletest::teleport(*v, {0, 40, 0}, eng::math::fromEuler({0, 0, 15}));
  // The run lets the wheel contacts be evaluated again in the air; the air controls are tested
  // only once no wheel is grounded.
  world.run(0.2);
  ASSERT_EQ(v->groundedWheels, 0);
  const eng::Transform& t = v->gameObject()->transform();
  struct Case {
    float steer, throttle;
    eng::Vec3 axis;  // local axis the turn is about
    float sign;
  } cases[] = {
      {1, 0, {0, 0, 1}, -1}, {-1, 0, {0, 0, 1}, 1}, {0, 1, {1, 0, 0}, 1}, {0, -1, {1, 0, 0}, -1}};
  for (const Case& c : cases) {
    vehicletest::teleport(*v, {0, 40, 0}, eng::math::identity());
    for (int i = 0; i < 10; ++i) {
      v->horizontalInput = c.steer;
      v->setPedal(c.throttle);
      world.engine.frame(1.0f / 60);
    }
    // The turn rate is projected on the vehicle's own axis, and the sign makes the expected
    // direction positive: steering right rolls negatively about the forward axis, throttle pitches
    // positively about the right axis.
    const float turn = glm::dot(body().angularVelocity(), t.transformDirection(c.axis));
    EXPECT_GT(turn * c.sign, 0.02f) << c.steer << " " << c.throttle;
  }
  // No input: the tilt is taken out.
  vehicletest::teleport(*v, {0, 60, 0}, eng::math::fromEuler({0, 0, 15}));
  v->horizontalInput = 0;
  v->setPedal(0);
  world.run(1.5);
  // The margin of 0.01 on the cosine means the tilt must shrink from 15 to below about 12.6
  // degrees.
  EXPECT_GT(vehicletest::upright(*v), std::cos(15 * eng::math::kDeg2Rad) + 0.01f);
}

TEST_F(PhysicsStep, HeadingStabiliserTurnsTheVelocityWithTheBodyAndYawDampingSlowsTheTurn) {
  v->_vehiclePhysicStabilizers.stabilizeSlippage = 0.5f;
  const float yaw = vehicletest::headingDegrees(*v);
  const eng::Vec3 forward = v->gameObject()->transform().forward();
  struct Case {
    float previous;  // heading at the last step
    float turned;    // expected turn of the velocity, degrees
  } cases[] = {{yaw - 4, 2}, {yaw + 6, -3}, {yaw - 12, 0}};
  for (const Case& c : cases) {
    body().setVelocity(forward * 10.0f);
    v->previousRotation = c.previous;
    v->StabilizeVehicleRotation();
    const float turned = eng::math::signedAngle(forward, body().velocity(), eng::Vec3(0, 1, 0));
    EXPECT_NEAR(turned, c.turned, 0.05f) << c.previous - yaw;
    EXPECT_NEAR(v->previousRotation, yaw, 1e-3);
  }
  v->_vehiclePhysicStabilizers.stabilizeAngularVelocity = 2;
  body().setAngularVelocity({0.1f, 1.0f, 0.2f});
  v->volantDir_horizontalInput = 0.5f;
  v->StabilizeAngularRotation();
  // Damping takes 2 x 0.02 = 0.04 off the yaw rate and leaves the pitch rate alone.
  EXPECT_NEAR(body().angularVelocity().y, 1.0f - 2 * 0.02f, 1e-4);
  EXPECT_NEAR(body().angularVelocity().x, 0.1f, 1e-5);
  v->volantDir_horizontalInput = 0.95f;  // steering hard: no damping
  v->StabilizeAngularRotation();
  EXPECT_NEAR(body().angularVelocity().y, 0.96f, 1e-4);
}

}  // namespace
