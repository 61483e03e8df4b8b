// Drivetrain: the automatic gearbox decisions, shift sequences, engine pitch and launch bonus,
// drive torque (reverse, smoothing per driven wheel, ground factor) and the wheel-speed mean.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"
#include "engine/physics/wheel_collider.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/vehicle/vehicle_fixture.h"

using game::KoSceneController;
using game::KoVehicleController;
using State = game::KoVehicleController::ControlState;

namespace {

// Puts a settled vehicle on flat ground under the player's control. Some tests then run the world
// and watch the result, while others write speed, pedal and gear directly and call the gearbox or
// torque methods themselves. Values written by hand last only until the vehicle's own update
// replaces them, so those tests call the method before running the world, or write the values
// again each frame.
class Drivetrain : public ::testing::Test {
 protected:
  void SetUp() override {
    world.addGround("Ground", {0, -0.5f, 0}, {400, 1, 400});
    // The controller is created before the vehicle and given its name, so that it can hand the
    // vehicle to the player during the first run.
    controller = world.scene().createObject("MainControl")->addComponent<KoSceneController>();
    controller->startingVehicleName = "TestVehicle";
    v = world.spawnVehicle({0, 0.3f, 0});
    world.run(0.5);  // set up and settled; the controller has handed it to the player
  }
  vehicletest::World world;
  KoSceneController* controller = nullptr;
  KoVehicleController* v = nullptr;
};

TEST_F(Drivetrain, AutomaticGearboxChoosesByPedalSpeedAndControls) {
  using CT = KoSceneController::ControlType;
  // A negative pedal is the brake. The two keyboard rows at rest bracket the reverse threshold
  // between 0.7 and 0.9, while touch controls already reverse at 0.3 and the AI at 0.06. The row
  // at 20 km/h shows that even a hard brake does not select reverse while the vehicle rolls
  // forward.
  struct Case {
    const char* what;
    State driver;
    CT controls;
    int gear;
    float kmh, rpm, pedal;
    int expected;
  } cases[] = {
      {"neutral, full throttle, still", State::isPlayer, CT::windows, 0, 0, 0, 1, 1},
      {"neutral, rolling back slowly", State::isPlayer, CT::windows, 0, 0, -3, 0.5f, -1},
      {"neutral, wheels too fast to leave", State::isPlayer, CT::windows, 0, 20, 60, 0.05f, 1},
      {"keyboard brake 0.7 at rest keeps first", State::isPlayer, CT::windows, 1, 0, 0, -0.7f, 1},
      {"keyboard brake 0.9 at rest selects reverse", State::isPlayer, CT::windows, 1, 0, 0, -0.9f,
       -1},
      {"keyboard brake 0.9 while rolling forward", State::isPlayer, CT::windows, 1, 20, 80, -0.9f,
       1},
      {"touch brake 0.3 at rest selects reverse", State::isPlayer, CT::mobileButton, 1, 0, 0, -0.3f,
       -1},
      {"AI brake 0.06 at rest selects reverse", State::isAI, CT::windows, 1, 0, 0, -0.06f, -1},
      {"throttle in reverse at rest selects first", State::isPlayer, CT::windows, -1, 2, -10, 1, 1},
      {"no pedal rolling backwards selects reverse", State::isPlayer, CT::windows, 2, 3, -1, 0, -1},
  };
  for (const Case& c : cases) {
    game::VehicleGearbox::PedalGearInputs in;
    in.device = static_cast<game::InputDevice>(c.controls);
    in.aiDriving = c.driver == State::isAI;
    in.gear = c.gear;
    in.kmh = c.kmh;
    in.wheelRpm = c.rpm;
    in.pedal = game::Pedal::decode(c.pedal);
    // pedalGear depends only on the inputs passed in, so the vehicle from the fixture plays no
    // part in this table.
    EXPECT_EQ(game::VehicleGearbox::pedalGear(in), c.expected) << c.what;
  }
}

// While the throttle stays above 0.1 and the speed above the up point, another upshift
// sequence starts in every frame until the gear has changed (0.4 s later).
TEST_F(Drivetrain, UpshiftUnderThrottleStartsASequenceEachFrameUntilTheGearChanges) {
  v->ExitTheVehicle();  // the vehicle's own gearbox stays out of the way
  world.run(0.1);
  v->currentGear = 1;
  v->gearbox().clearShiftFlags();
  // A baseline, since the vehicle may already have sequences of its own running.
  const size_t before = v->runningSequenceCount();
  int frames = 0;
  double shiftedAt = -1;
  // The limit of 60 frames, 1 s, ends the loop if the gear never changes, and the checks below
  // then fail.
  for (; frames < 60 && v->currentGear == 1; ++frames) {
    // Written again in each frame because the standing vehicle's own update would bring the speed
    // back to 0.
    v->KMh = 49;
    v->mediumRPM = 300;
    v->setPedal(0.5f);
    v->gearbox().automaticShift(*v);
    world.engine.frame(1.0f / 60);
    if (v->currentGear == 2) shiftedAt = frames / 60.0;
  }
  EXPECT_EQ(v->currentGear, 2);
  // 0.4 s is 24 frames; the tolerance is one and a half frames.
  EXPECT_NEAR(shiftedAt, 0.4, 1.5 / 60);
  EXPECT_GT(v->runningSequenceCount(), before + 10);  // one per frame, the latest still waiting
}

TEST_F(Drivetrain, DownshiftFromThirdAt51KmhTakesHalfAShiftTime) {
  v->ExitTheVehicle();
  world.run(0.1);
  v->currentGear = 3;
  v->gearbox().clearShiftFlags();
  v->KMh = 51;
  v->mediumRPM = 300;
  v->setPedal(0);
  // Called once, so a single sequence runs. Half of the 0.4 s shift time is 0.2 s: at 0.15 s the
  // gear is still 3, and at 0.25 s it is 2.
  v->gearbox().automaticShift(*v);
  EXPECT_TRUE(v->gearbox().changinGearsAuto());
  world.run(0.15);
  EXPECT_EQ(v->currentGear, 3);
  world.run(0.1);
  EXPECT_EQ(v->currentGear, 2);
}

TEST_F(Drivetrain, ManualShiftCutsDriveTorqueUntilItCompletes) {
  v->automaticGears = false;
  v->currentGear = 1;
  // The argument is the gear to change to, not a step: from 1 it ends in 2.
  v->ChangeGears(2);
  EXPECT_TRUE(v->gearbox().changinGears());
  v->theEngineIsRunning = true;
  v->setPedal(1);
  v->KMh = 30;
  eng::WheelCollider* wc = v->wheelAt(0);
  // The engine runs and the pedal is fully down, so it is the unfinished shift that holds the
  // torque at zero.
  EXPECT_FLOAT_EQ(v->VehicleTorque(*wc, 1), 0);
  world.run(0.45);
  EXPECT_FALSE(v->gearbox().changinGears());
  EXPECT_EQ(v->currentGear, 2);
}

TEST_F(Drivetrain, ReverseDrivesBackwardsWithTheRightPedal) {
  eng::WheelCollider* wc = v->wheelAt(2);
  struct Case {
    bool automatic;
    float pedal;
    // With automatic gears the brake pedal drives the vehicle backwards in reverse; with manual
    // gears the throttle does. The opposite pedal gives no torque in either mode.
    bool backwards;  // negative torque
  } cases[] = {{true, -1, true}, {true, 1, false}, {false, 1, true}, {false, -1, false}};
  for (const Case& c : cases) {
    v->theEngineIsRunning = true;
    v->_vehicleState = State::isAI;  // no launch bonus
    v->automaticGears = c.automatic;
    v->currentGear = -1;
    v->handBrakeTrue = false;
    v->isBraking = false;
    v->gearbox().clearShiftFlags();
    v->KMh = 3;
    v->setPedal(c.pedal);
    v->fixedDeltaTime = 0.02f;
    // The smoothed torque is kept on the vehicle between calls, so it is cleared to stop one case
    // from leaking into the next.
    v->lastKnownTorque = 0;
    float t = 0;
    // Each call moves the smoothed torque one step on, so it takes repeated calls to build up a
    // clear value.
    for (int i = 0; i < 50; ++i) t = v->VehicleTorque(*wc, 1);
    if (c.backwards)
      EXPECT_LT(t, -100) << c.automatic << " " << c.pedal;
    else
      EXPECT_FLOAT_EQ(t, 0) << c.automatic << " " << c.pedal;
  }
}

TEST_F(Drivetrain, SmoothedTorqueAdvancesOncePerDrivenWheel) {
  // Counts the ApplyTorque calls needed to reach half of the demanded torque. All wheels share
  // lastKnownTorque and each driven one advances it, so four driven wheels need about a quarter of
  // the calls that one needs.
  auto stepsToHalf = [&](int drivenWheels) {
    v->_wheels.rightFrontWheel.wheelDrive = drivenWheels >= 1;
    v->_wheels.leftFrontWheel.wheelDrive = drivenWheels >= 2;
    v->_wheels.rightRearWheel.wheelDrive = drivenWheels >= 3;
    v->_wheels.leftRearWheel.wheelDrive = drivenWheels >= 4;
    v->_vehicleState = State::isAI;
    v->theEngineIsRunning = true;
    v->automaticGears = true;
    v->currentGear = 1;
    v->KMh = 10;
    v->setPedal(1);
    v->fixedDeltaTime = 0.02f;
    v->lastKnownTorque = 1;
    v->handBrakeTrue = v->isBraking = false;
    v->gearbox().clearShiftFlags();
    // Repeats the full-pedal demand in first gear, with the gear's curve read at 10 / 1.3, about
    // 7.7.
    const float demand = 1.0f * 2000 * v->_vehicleTorque.gearsArray[0].evaluate(10 / 1.3f);
    int steps = 0;
    while (v->lastKnownTorque < 0.5f * demand && steps < 10000) {
      v->ApplyTorque();
      ++steps;
    }
    return steps;
  };
  const int one = stepsToHalf(1);
  const int four = stepsToHalf(4);
  // Calls are whole numbers, so the ratio is only near 4.
  EXPECT_NEAR(static_cast<double>(one) / four, 4.0, 0.3);
}

TEST_F(Drivetrain, NoDriveTorqueWithoutPedalAboveTopSpeedOrForASpinningWheel) {
  eng::WheelCollider* wc = v->wheelAt(0);
  v->theEngineIsRunning = true;
  v->currentGear = 1;
  v->fixedDeltaTime = 0.02f;
  struct Case {
    const char* what;
    float pedal, kmh;
    bool handBrake, braking;
  } cases[] = {{"no pedal", 0.04f, 10, false, false},
               {"above top speed", 1, 201, false, false},
               {"hand brake", 1, 10, true, false},
               {"foot brake", 1, 10, false, true}};
  // Every row sets all four values, so a brake from one row cannot explain the zero in the next.
  // The 0.04 pedal shows that a very light press counts as none.
  for (const Case& c : cases) {
    v->setPedal(c.pedal);
    v->KMh = c.kmh;
    v->handBrakeTrue = c.handBrake;
    v->isBraking = c.braking;
    EXPECT_FLOAT_EQ(v->VehicleTorque(*wc, 1), 0) << c.what;
  }
}

TEST_F(Drivetrain, HandBrakeRevvingRaisesPitchAndBuildsTheLaunchBonus) {
  // The launch bonus is not given to an AI driver, so the player must be in control for the rest
  // to mean anything.
  ASSERT_EQ(v->_vehicleState, State::isPlayer);
  ASSERT_TRUE(v->theEngineIsRunning);
  world.holdKey("Space", true);  // automatic gears: the hand brake is held with the key
  world.throttle(1);
  world.run(2.0);
  EXPECT_TRUE(v->handBrakeTrue);
  EXPECT_FLOAT_EQ(v->pitchAUDforRPM, 3.5f);
  EXPECT_NEAR(v->rpmTorqueFactor, 4.0f, 0.1f);
  EXPECT_GT(v->_vehicleSettings.vehicleRPMValue, 6500);
  // With the key and the throttle released, the bonus must fade within 2 s instead of waiting for
  // the next start.
  world.holdKey("Space", false);
  world.throttle(0);
  world.run(2.0);
  EXPECT_LT(v->rpmTorqueFactor, 0.3f);
}

TEST_F(Drivetrain, InfiniteFuelReadsFullWhileFiniteFuelIsConsumedByPitch) {
  v->theEngineIsRunning = true;
  v->currentFuelLiters = 10;
  world.run(1.0);
  EXPECT_FLOAT_EQ(v->currentFuelLiters, 50);
  v->_fuel.infinityFuel = false;
  // Set again because infinite fuel has just refilled the tank to 50.
  v->currentFuelLiters = 10;
  world.run(10.0);  // idle pitch 0.85: about 0.0049 l/s
  // 0.2 * 0.85 / 3.5 / 10 is about 0.00486 l/s, so 10 s use about 0.049 l and leave 9.951.
  EXPECT_NEAR(v->currentFuelLiters, 10 - 10 * 0.2f * 0.85f / 3.5f / 10, 0.005f);
}

TEST_F(Drivetrain, WheelSpeedMeanIsZeroAndFiniteWithNoWheelOnTheGround) {
  vehicletest::teleport(*v, {0, 50, 0}, eng::Quat(1, 0, 0, 0));
  // In 0.3 s the vehicle falls less than half a metre from 50 m, so no wheel can touch the ground.
  world.run(0.3);
  EXPECT_EQ(v->groundedWheels, 0);
  // A mean over no wheels would divide by zero; a NaN would fail this comparison too.
  EXPECT_FLOAT_EQ(v->mediumRPM, 0);
}

}  // namespace
