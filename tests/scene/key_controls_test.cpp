// The key table: the duplicate-key check and what every command key does to the driven
// vehicle, plus the hand-over of the axis inputs.
#include "tests/support/scene_fixture.h"

namespace game::test {
namespace {

using eng::KeyCode;
using eng::Vec3;
using KV = KoVehicleController;

// Each test loads a scene through drive(), taps or holds keys on the fixture's keyboard, runs
// frames and reads the result from the fields of car. A test that opens another scene with
// engine.newScene() calls drive() again, since car belongs to the scene it was last looked up in.
class KeyControlsTest : public SceneFixture {
 protected:
  // One vehicle that the player drives from the start, parked on the ground.
  void drive(const std::string& vehicleFields = "", int cameras = 0,
             const std::string& controllerFields = "") {
    VehicleSpec s;
    s.name = "Car";
    // Both field strings are spliced into the JSON as they are, so a non-empty one starts with its
    // own comma, as in ",\"automaticGears\":false".
    s.extra = vehicleFields;
    s.cameras.resize(static_cast<size_t>(cameras));
    load(",\"startingVehicleName\":\"Car\"" + controllerFields, {vehicleJson(s)});
    // The vehicle gets its driver while frames run, not as the file is read, so the state is
    // checked only after these two.
    frames(2);
    car = vehicle("Car");
    ASSERT_EQ(car->_vehicleState, KV::isPlayer);
  }
  KV* car = nullptr;
};

TEST_F(KeyControlsTest, DefaultKeysAreDistinctAndNamedByTheirKeyCodes) {
  // The capture starts before drive() so that messages logged while the scene loads are counted
  // too.
  eng::LogCapture log;
  Controls c;
  const auto keys = c.keys();
  const char* names[] = {"O", "LeftShift", "LeftControl", "E", "Q", "L",     "K", "J", "H",
                         "R", "P",         "F",           "T", "B", "Space", "C", "I"};
  // The loop is bounded by keys(), so names needs one entry per command in the same order; a new
  // command needs its default key added there.
  for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(eng::keyCodeName(keys[i]), names[i]) << i;
  drive();
  EXPECT_FALSE(controller()->error);
  EXPECT_FALSE(log.containsSubstring("similar commands"));
}

TEST_F(KeyControlsTest, EachSharedKeyIsReportedOncePerCommandEvenWhenDisabled) {
  struct Case {
    std::string controls;
    // Number of commands that sit on a shared key, not the number of clashing pairs: pause and
    // reload on R make one pair but two messages.
    int messages;
  };
  // Controls are stored in the scene as key numbers. R is already the default of another command,
  // so moving pause there is enough to make a clash.
  const std::string R = std::to_string(static_cast<int>(KeyCode::R));
  const Case cases[] = {
      {"{\"pause\":" + R + "}", 2},
      {"{\"pause\":" + R + ",\"hornInput\":" + R + "}", 3},
      {"{\"pause\":" + R + ",\"enable_pause_Input_key\":false}", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controls);
    scene = &engine.newScene("Keys");
    eng::LogCapture log;
    // No vehicles and no frames are needed: the check has already reported by the time load()
    // returns.
    load(",\"controls\":" + c.controls, {});
    EXPECT_EQ(log.count("There are similar commands in the 'controls' list. Use different keys "
                        "for each command."),
              c.messages);
    EXPECT_TRUE(controller()->error);
  }
}

TEST_F(KeyControlsTest, AxesAreCopiedIntoTheDrivenVehicleOnly) {
  drive();
  keyboard.setAxis("Vertical", 3.0f);  // clamped
  keyboard.setAxis("Horizontal", -0.4f);
  keyboard.setAxis("Mouse X", 2.5f);  // look axes are not clamped
  keyboard.setAxis("Mouse Y", -1.5f);
  keyboard.setAxis("Mouse ScrollWheel", 0.2f);
  frames(1);
  EXPECT_FLOAT_EQ(car->verticalInput, 1.0f);
  EXPECT_FLOAT_EQ(car->horizontalInput, -0.4f);
  EXPECT_FLOAT_EQ(car->mouseXInput, 2.5f);
  EXPECT_FLOAT_EQ(car->mouseYInput, -1.5f);
  EXPECT_FLOAT_EQ(car->mouseScrollWheelInput, 0.2f);

  car->ExitTheVehicle();  // a vehicle the player left keeps its last inputs
  // A value unlike the earlier -0.4, so a copy into the vehicle that was left would show.
  keyboard.setAxis("Horizontal", 0.9f);
  frames(1);
  EXPECT_FLOAT_EQ(car->horizontalInput, -0.4f);
}

TEST_F(KeyControlsTest, ToggleKeysInvertTheirFlagAndDisabledKeysDoNothing) {
  struct Case {
    KeyCode key;
    // A pointer to the member that the key toggles, read below as car->*c.flag, so one loop body
    // serves all three commands.
    bool KV::*flag;
    const char* disable;
  };
  const Case cases[] = {
      {KeyCode::O, &KV::automaticGears, "enable_manualOrAutoGears_Input_key"},
      {KeyCode::J, &KV::headlightsOn, "enable_headlightsInput_Input_key"},
      {KeyCode::K, &KV::extraLightsOn, "enable_extraLightsInput_Input_key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(eng::keyCodeName(c.key));
    scene = &engine.newScene("Toggle");
    drive();
    // Read instead of assumed, because the flags need not share the same default. The second tap
    // then tells a toggle from a key that merely sets the flag.
    const bool before = car->*c.flag;
    tap(c.key);
    EXPECT_EQ(car->*c.flag, !before);
    tap(c.key);
    EXPECT_EQ(car->*c.flag, before);

    scene = &engine.newScene("Disabled");
    // The same key in a fresh scene, with only its enable switch turned off in the controls.
    drive("", 0, std::string(",\"controls\":{\"") + c.disable + "\":false}");
    const bool was = car->*c.flag;
    tap(c.key);
    EXPECT_EQ(car->*c.flag, was);
  }
}

TEST_F(KeyControlsTest, MainLightsCycleLowHighOff) {
  drive();
  struct Step {
    bool low, high;
    float brake;
  };
  // The fourth step repeats the first, which shows that the cycle starts over after off. The brake
  // lights keep a 0.5 glow while either beam is on.
  const Step steps[] = {
      {true, false, 0.5f}, {false, true, 0.5f}, {false, false, 0}, {true, false, 0.5f}};
  for (const Step& s : steps) {
    tap(KeyCode::L);
    EXPECT_EQ(car->lowLightOn, s.low);
    EXPECT_EQ(car->highLightOn, s.high);
    EXPECT_FLOAT_EQ(car->brakeLightsIntensity, s.brake);
  }
  // The cycle above does not reach this state, so it is set by hand.
  car->lowLightOn = car->highLightOn = true;  // both on: the key changes nothing
  tap(KeyCode::L);
  EXPECT_TRUE(car->lowLightOn && car->highLightOn);
}

TEST_F(KeyControlsTest, TurnSignalsAndHazardLights) {
  drive();
  struct Step {
    KeyCode key;
    bool right, left, alert, armed;
  };
  // The rows are one sequence on the same vehicle, each starting from the state the row before
  // left, so their order matters.
  const Step steps[] = {
      {KeyCode::E, true, false, false, true},    // right on, auto-cancel armed
      {KeyCode::Q, false, true, false, true},    // left replaces right
      {KeyCode::Q, false, false, false, false},  // pressed again: both off
      {KeyCode::H, true, true, true, false},     // hazard: both on
      {KeyCode::E, true, true, true, false},     // signals locked
      {KeyCode::Q, true, true, true, false},
      {KeyCode::H, false, false, false, false},  // hazard off clears both
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(eng::keyCodeName(s.key));
    tap(s.key);
    EXPECT_EQ(car->rightBlinkersOn, s.right);
    EXPECT_EQ(car->leftBlinkersOn, s.left);
    EXPECT_EQ(car->alertOn, s.alert);
    EXPECT_EQ(car->disableBlinkers1, s.armed);
  }
}

TEST_F(KeyControlsTest, HandBrakeIsHeldWithAutomaticGearsAndToggledWithManual) {
  drive();
  // Pressed without a release, because tap() would not keep the key down over the three frames.
  keyboard.press(KeyCode::Space);
  frames(3);
  EXPECT_TRUE(car->handBrakeTrue);
  keyboard.release(KeyCode::Space);
  frames(1);
  EXPECT_FALSE(car->handBrakeTrue) << "released in the same frame";

  tap(KeyCode::O);  // manual gears
  ASSERT_FALSE(car->automaticGears);
  tap(KeyCode::Space);
  // The brake has to stay on through further frames with the key up; with automatic gears it would
  // have dropped.
  frames(2);
  EXPECT_TRUE(car->handBrakeTrue);
  tap(KeyCode::Space);
  EXPECT_FALSE(car->handBrakeTrue);
}

TEST_F(KeyControlsTest, TouchControlTypeReleasesTheHandBrakeEveryFrame) {
  drive();
  controller()->selectControls = KoSceneController::mobileButton;
  // Set directly, so that the false read after one frame can only come from the controller's touch
  // branch.
  car->handBrakeTrue = true;
  frames(1);
  EXPECT_FALSE(car->handBrakeTrue);
  tap(KeyCode::J);  // command keys are not read in the touch modes
  EXPECT_FALSE(car->headlightsOn);
}

TEST_F(KeyControlsTest, ManualGearKeysStepThroughNeutralToReverseAndStopAtTheEnds) {
  drive(",\"automaticGears\":false");
  ASSERT_FALSE(car->automaticGears);
  // Taken from the vehicle, so the top gear check does not depend on the default number of gears.
  const int top = car->_vehicleTorque.numberOfGears;
  car->currentGear = 0;
  tap(KeyCode::LeftControl);
  // 40 frames are 0.8 s at the 0.02 s step, enough for a shift to end; a key pressed before that
  // would be ignored.
  frames(40);
  EXPECT_EQ(car->currentGear, -1) << "neutral, gear down: reverse";
  tap(KeyCode::LeftControl);
  frames(40);
  EXPECT_EQ(car->currentGear, -1) << "in reverse: ignored";

  car->currentGear = 1;
  // Two presses in a row from gear 1: if the second one counted, the vehicle would end in reverse
  // (-1) and not in neutral (0).
  tap(KeyCode::LeftControl);
  tap(KeyCode::LeftControl);  // during the shift: ignored
  frames(40);
  EXPECT_EQ(car->currentGear, 0);

  car->currentGear = top;
  tap(KeyCode::LeftShift);
  frames(40);
  EXPECT_EQ(car->currentGear, top) << "top gear: ignored";
  car->currentGear = 2;
  tap(KeyCode::LeftShift);
  frames(40);
  EXPECT_EQ(car->currentGear, 3);
}

TEST_F(KeyControlsTest, CameraKeyCyclesThroughTheVehicleCameras) {
  struct Case {
    int cameras;
    std::vector<int> indices;  // after each press
  };
  // The index starts at 0, so three cameras give 1, 2 and then wrap to 0. With one camera or none
  // it stays at 0.
  const Case cases[] = {{3, {1, 2, 0, 1}}, {1, {0, 0}}, {0, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cameras);
    scene = &engine.newScene("Cams");
    drive("", c.cameras);
    for (int expected : c.indices) {
      tap(KeyCode::C);
      EXPECT_EQ(car->cameras().state().indexCamera, expected);
      // Only the object of the current camera may be active; for a vehicle without cameras the
      // loop has nothing to check.
      for (int i = 0; i < c.cameras; ++i)
        EXPECT_EQ(object("Car/Cam" + std::to_string(i))->activeSelf(), i == expected) << i;
    }
  }
}

TEST_F(KeyControlsTest, EngineKeyStopsAndStartsAndThrottleAboveHalfStartsIt) {
  drive();
  ASSERT_TRUE(car->theEngineIsRunning);
  tap(KeyCode::F);
  EXPECT_FALSE(car->theEngineIsRunning) << "stopped at once";
  // youCanCall is false while a start or stop sequence runs, and the engine key is ignored for
  // that time.
  EXPECT_FALSE(car->youCanCall);
  tap(KeyCode::F);  // while the stop sequence runs: ignored
  // The stop sequence takes 1.2 s and 80 frames cover 1.6 s, so the next press is accepted.
  frames(80);       // 0.8 × 1.5 s
  ASSERT_TRUE(car->youCanCall);
  tap(KeyCode::F);
  EXPECT_TRUE(car->enableEngineSound);
  EXPECT_FALSE(car->theEngineIsRunning) << "starting takes delayToStartTheEngine";
  frames(95);
  EXPECT_TRUE(car->theEngineIsRunning);

  struct Case {
    float throttle;
    bool starts;
  };
  // Exactly 0.5 does not start the engine, and -0.6 does, so it is the size of the throttle that
  // counts and not its sign.
  for (const Case c : {Case{0.5f, false}, Case{-0.6f, true}, Case{0.6f, true}}) {
    SCOPED_TRACE(c.throttle);
    scene = &engine.newScene("Throttle");
    drive(",\"_vehicleSettings\":{\"startOn\":false}");
    frames(80);
    ASSERT_FALSE(car->theEngineIsRunning);
    ASSERT_TRUE(car->youCanCall);
    keyboard.setAxis("Vertical", c.throttle);
    frames(1);
    // One frame is too short for the engine to run, so the start is recognised by youCanCall
    // having dropped to false.
    EXPECT_EQ(!car->youCanCall, c.starts);
    // The keyboard is shared by the cases; a throttle left on would start the next vehicle's
    // engine early.
    keyboard.setAxis("Vertical", 0);
  }
}

TEST_F(KeyControlsTest, EngineKeyWithAnEmptyTankIsIgnored) {
  drive(
      ",\"_vehicleSettings\":{\"startOn\":false},\"_fuel\":{\"infinityFuel\":false,"
      "\"startingFuel\":0}");
  frames(80);
  ASSERT_FALSE(car->theEngineIsRunning);
  ASSERT_FLOAT_EQ(car->currentFuelLiters, 0);
  // The engine is off and no sequence is running, so the empty tank is the only thing left that
  // can refuse the start.
  tap(KeyCode::F);
  EXPECT_TRUE(car->youCanCall) << "no start sequence";
  EXPECT_FALSE(car->enableEngineSound);
}

TEST_F(KeyControlsTest, SuspensionKeyCyclesTheCustomHeights) {
  drive(",\"_suspension\":{\"vehicleCustomHeights\":[0.2,0.3,0.4]}");
  // Three heights give the indices 0 to 2, starting at 0, so the third press wraps around.
  for (int expected : {1, 2, 0, 1}) {
    tap(KeyCode::I);
    EXPECT_EQ(car->_suspension.indexCustomSuspensionHeight, expected);
  }
  scene = &engine.newScene("NoHeights");
  drive();
  // With no custom heights in the vehicle's fields there is nothing to step through and the index
  // must stay at 0.
  tap(KeyCode::I);
  EXPECT_EQ(car->_suspension.indexCustomSuspensionHeight, 0);
}

TEST_F(KeyControlsTest, HornKeyRequestsTheHorn) {
  drive();
  // Cleared first, so that a true after the single frame comes from the key held down.
  car->hornIsOn = false;
  keyboard.press(KeyCode::B);
  engine.frame(kFrame);
  EXPECT_TRUE(car->hornIsOn);
}

}  // namespace
}  // namespace game::test
