// Vehicle lifecycle: registration, the wheel check, set-up, control states, engine start and
// stop, the AI bridge and AI requests, destroy-index rules, fuel at set-up.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/vehicle/vehicle_fixture.h"

using game::KoSceneController;
using game::KoVehicleController;
using State = game::KoVehicleController::ControlState;

namespace {

// Each test gets a fresh fixture with its own world. Only the ground is made in advance, so a test
// decides whether a scene controller exists before its vehicles, and can change a spawned
// vehicle's fields before the first frame runs its set-up.
class Lifecycle : public ::testing::Test {
 protected:
  // A ground, optionally a scene controller first, and the test vehicle resting on the ground.
  void SetUp() override { world.addGround("Ground", {0, -0.5f, 0}, {400, 1, 400}); }
  // The controller must exist before the vehicles that are to register with it. The vehicle whose
  // name equals startName becomes the current one, so a test that needs its vehicle not to be
  // current passes another name here.
  KoSceneController* addController(const char* startName = "TestVehicle") {
    eng::GameObject* o = world.scene().createObject("MainControl");
    auto* c = o->addComponent<KoSceneController>();
    c->startingVehicleName = startName;
    return c;
  }
  // A failed spawn is recorded with EXPECT rather than ASSERT, because gtest's fatal assertions
  // need a function that returns void. The test therefore goes on with the null pointer.
  KoVehicleController* vehicle(eng::Vec3 at = {0, 0.3f, 0}, const char* name = "TestVehicle") {
    KoVehicleController* v = world.spawnVehicle(at, 0, name);
    EXPECT_NE(v, nullptr);
    return v;
  }
  vehicletest::World world;
  // Declared after the world, so it is constructed second and destroyed first. It is already
  // capturing when the test body loads or spawns vehicles, so messages logged during loading are
  // counted too.
  eng::LogCapture log;
};

// Follows a vehicle that fails its wheel check through three points: straight after loading, after
// half a second of frames, and after being switched on again.
TEST_F(Lifecycle, MissingMainWheelColliderLogsOnceDeactivatesAndStaysRegistered) {
  KoSceneController* controller = addController();
  // Three wheels only: the left rear collider is missing.
  auto r = eng::SceneLoader::loadString(world.scene(),
                                        R"({"objects": [{"name": "Broken", "position": [10, 0.3, 0],
      "components": [{"type": "Rigidbody"}, {"type": "KoVehicleController", "_wheels": {
        "rightFrontWheel": {"wheelCollider": "@Broken/FR#WheelCollider"},
        "leftFrontWheel": {"wheelCollider": "@Broken/FL#WheelCollider"},
        "rightRearWheel": {"wheelCollider": "@Broken/RR#WheelCollider"}}}],
      "children": [{"name": "FR", "position": [0.8, 0.4, 1.4], "components": [{"type": "WheelCollider"}]},
                   {"name": "FL", "position": [-0.8, 0.4, 1.4], "components": [{"type": "WheelCollider"}]},
                   {"name": "RR", "position": [0.8, 0.4, -1.4], "components": [{"type": "WheelCollider"}]}]}]})",
                                        "broken.json");
  // Only the reading of the JSON is required here; the error count is not looked at, unlike in the
  // other tests that load a scene from a string.
  ASSERT_TRUE(r.fileRead);
  eng::GameObject* broken = world.scene().findByPath("Broken");
  ASSERT_NE(broken, nullptr);
  auto* v = broken->getComponent<KoVehicleController>();
  const std::string message =
      "The vehicle Broken must have at least the four main wheels associated with its variables, "
      "within class '_wheels'.";
  // No frame has run yet, so the wheel check and the deactivation both happen while the scene is
  // being loaded.
  EXPECT_EQ(log.count(message), 1);
  EXPECT_TRUE(v->_error);
  EXPECT_FALSE(broken->activeSelf());
  ASSERT_EQ(controller->vehicles.size(), 1u);
  // The registry still holds the object although it is inactive, which shows that registering does
  // not depend on passing the wheel check.
  EXPECT_EQ(controller->vehicles[0].get(), broken);
  world.run(0.5);
  EXPECT_FALSE(v->ko_Rigidbody);  // never set up
  broken->setActive(true);        // reactivated: fails again, but says it once
  EXPECT_FALSE(broken->activeSelf());
  EXPECT_EQ(log.count(message), 1);
  // Reactivation must not add a second entry for the same object, or the registry indices would no
  // longer match the vehicles.
  EXPECT_EQ(controller->vehicles.size(), 1u);
}

// No scene controller is added here on purpose: the vehicle has to notice that none exists and
// build one from the template named in its _mainSceneControl.
TEST_F(Lifecycle, VehicleWithoutControllerCreatesMainControlFromItsTemplate) {
  auto tmpl = eng::SceneLoader::loadTemplate(
      std::string(BUS_SOURCE_DIR) + "/tests/vehicle/data/VehicleTestMainControl.json",
      "Templates/VehicleTestMainControl");
  ASSERT_NE(tmpl, nullptr);
  // The template has to be registered under this exact name before the scene is loaded, because
  // the vehicle looks it up during loading. The checks below run without a single frame in
  // between.
  eng::Resources::add("Template", "Templates/VehicleTestMainControl", tmpl);
  auto r = eng::SceneLoader::loadString(world.scene(),
                                        R"({"objects": [{"template": "Templates/TestVehicle",
      "name": "Car", "position": [0, 0.3, 0],
      "components": [{"type": "KoVehicleController", "_mainSceneControl": "Templates/VehicleTestMainControl"}]}]})",
                                        "nocontroller.json");
  ASSERT_EQ(r.errorCount, 0);
  // The created object is found as MainControl, not under the template's own name.
  eng::GameObject* created = world.scene().find("MainControl");
  ASSERT_NE(created, nullptr);
  auto* controller = created->getComponent<KoSceneController>();
  ASSERT_NE(controller, nullptr);
  auto* v = world.findVehicle("Car");
  EXPECT_EQ(v->_sceneController.get(), controller);
  // The vehicle that caused the controller to be made must also be registered in it, and exactly
  // once.
  ASSERT_EQ(controller->vehicles.size(), 1u);
  EXPECT_EQ(controller->vehicles[0].get(), v->gameObject());
}

// Two vehicles from the same template go through set-up side by side. They differ only in place,
// name and skid-mark shader, so a difference in skid marks can come only from the shader name.
TEST_F(Lifecycle, SetUpPreparesBodyWheelsDoorsAndState) {
  KoVehicleController* v = vehicle();
  KoVehicleController* plain = vehicle({10, 0.3f, 0}, "Plain");
  // Cleared before the first frame, since set-up decides then whether skid marks are made.
  // Clearing it later would leave the decision already taken.
  plain->skidMarksShader.clear();
  world.run(0.1);
  const eng::Rigidbody* rb = v->ko_Rigidbody.get();
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->mass(), 2000);
  EXPECT_FLOAT_EQ(rb->maxAngularVelocity(), 14);
  EXPECT_FLOAT_EQ(rb->angularDrag(), 0.05f);
  EXPECT_EQ(v->wheelColliderList.size(), 4u);
  EXPECT_FLOAT_EQ(v->vehicleScale, 1);
  EXPECT_FLOAT_EQ(v->vehicleLife, 350);
  EXPECT_FLOAT_EQ(v->currentFuelLiters, 50);
  EXPECT_TRUE(v->youCanCall);
  EXPECT_FALSE(v->theEngineIsRunning);
  EXPECT_TRUE(v->skidMarks().enabled());  // the test vehicle names a skid-mark shader
  EXPECT_FALSE(plain->skidMarks().enabled());
  // With no shader, the wheel record has no skid-mark renderer either, so code that uses it has to
  // allow for an empty one.
  EXPECT_FALSE(plain->wheelRecord(0)->rendSKDmarks);
  ASSERT_EQ(v->doorPosition.size(), 1u);
  EXPECT_EQ(v->doorPosition[0]->transform().parent(), &v->gameObject()->transform());
  // Wheels aligned about the centre of mass: no warning, assistant kept.
  EXPECT_FLOAT_EQ(v->_steeringWheel.steeringAssist, 0.5f);
  EXPECT_FALSE(log.containsSubstring("misaligned"));
  // Engine speed curve: idle at pitch 0.85, about 6949 rpm at the highest pitch 3.5.
  EXPECT_NEAR(v->_vehicleSettings.rpmCurve.evaluate(0.85f), 850, 1e-3);
  EXPECT_NEAR(v->_vehicleSettings.rpmCurve.evaluate(3.5f), 6949, 2);
}

TEST_F(Lifecycle, MisalignedWheelsWarnAndHalveTheAssistant) {
  KoVehicleController* v = vehicle();
  // Moves the centre of mass 0.3 to the side while the wheels stay at equal distances left and
  // right. It must happen before the first frame, because the alignment is judged during set-up.
  v->_vehiclePhysicStabilizers.centerOfMass->transform().setLocalPosition({0.3f, 0.45f, 0});
  world.run(0.1);
  EXPECT_TRUE(log.contains(
      "The vehicle 'TestVehicle' has its wheels misaligned relative to the center of mass of the "
      "vehicle. This can cause problems in the stability of the vehicle. It is recommended to "
      "align the wheels of the vehicle to its center of mass, or, leave the variable "
      "'SteeringWheel> SteeringAssist' to 0. Leaving the center of mass perfectly aligned to the "
      "vehicle is also important for a realistic simulation."));
  // Half of the 0.5 that an aligned test vehicle keeps. The assistant is weakened, not switched
  // off.
  EXPECT_FLOAT_EQ(v->_steeringWheel.steeringAssist, 0.25f);
}

// The scene overrides the template's door list with an empty one, so the single entry found
// afterwards must have been made by set-up, as a direct child of the vehicle.
TEST_F(Lifecycle, DoorPointsAreMadeForEmptySlots) {
  auto r = eng::SceneLoader::loadString(world.scene(),
                                        R"({"objects": [{"template": "Templates/TestVehicle",
      "name": "Car", "position": [0, 0.3, 0],
      "components": [{"type": "KoVehicleController", "doorPosition": []}]}]})",
                                        "doors.json");
  ASSERT_EQ(r.errorCount, 0);
  world.run(0.1);
  auto* v = world.findVehicle("Car");
  ASSERT_EQ(v->doorPosition.size(), 1u);
  ASSERT_TRUE(v->doorPosition[0]);
  EXPECT_EQ(v->doorPosition[0]->name(), "doorPos");
  EXPECT_EQ(v->doorPosition[0]->transform().parent(), &v->gameObject()->transform());
}

// With a finite tank, 80 is cut to 50 and -5 raised to 0, and the corrected figure is written back
// to startingFuel. An infinite tank reads 50 litres whatever startingFuel says, and leaves that
// field at 0.
TEST_F(Lifecycle, FuelAtSetUpIsClampedAndAnInfiniteTankReadsFull) {
  struct Case {
    bool infinite;
    int starting;
    float expectedLitres;
    int expectedStarting;
  } cases[] = {{false, 80, 50, 50}, {false, -5, 0, 0}, {false, 20, 20, 20}, {true, 0, 50, 0}};
  for (const Case& c : cases) {
    KoVehicleController* v = vehicle({0, 0.3f, 0}, "FuelCar");
    v->_fuel.infinityFuel = c.infinite;
    v->_fuel.startingFuel = c.starting;
    world.run(0.05);
    EXPECT_FLOAT_EQ(v->currentFuelLiters, c.expectedLitres) << c.starting;
    EXPECT_EQ(v->_fuel.startingFuel, c.expectedStarting) << c.starting;
    world.scene().destroy(v->gameObject());
    // Lets the destroyed vehicle go before the next case spawns another with the same name at the
    // same place.
    world.run(0.05);
  }
}

// Guards the case where an infinite tank is combined with a starting fuel of 0: the engine must
// not be refused as if the tank were empty. Two seconds of full pedal outlast the 1.5 s start
// delay, and the level still reads 50 afterwards.
TEST_F(Lifecycle, InfiniteTankWithNoStartingFuelStillStartsByThrottle) {
  KoVehicleController* v = vehicle();
  v->_fuel.startingFuel = 0;
  world.run(0.1);
  v->EnterInVehicle(true);
  v->setPedal(1);
  world.run(2.0);
  EXPECT_TRUE(v->theEngineIsRunning);
  EXPECT_FLOAT_EQ(v->currentFuelLiters, 50);
}

// The pull may go to either side, so the size is tested and not the sign: above 0.025 and at most
// 0.1. The bounds are checked after each of 500 SetValues calls, and the first value outside them
// ends the test.
TEST_F(Lifecycle, SteeringPullOfADamagedVehicleIsNeverNearZero) {
  KoVehicleController* v = vehicle();
  world.run(0.05);
  for (int i = 0; i < 500; ++i) {
    v->SetValues();
    ASSERT_TRUE(std::fabs(v->volantDistortion) > 0.025f && std::fabs(v->volantDistortion) <= 0.1f)
        << v->volantDistortion;
  }
}

TEST_F(Lifecycle, ControlStateTable) {
  KoVehicleController* v = vehicle();
  world.run(0.05);
  struct Case {
    State from;
    const char* action;  // "player", "ai", "exit"
    State to;
    bool handBrake;  // expected afterwards (automatic gears)
  } cases[] = {
      {State::isNull, "player", State::isPlayer, false},
      {State::isNull, "ai", State::isAI, false},
      {State::isAI, "player", State::isPlayer, false},
      {State::isPlayer, "ai", State::isPlayer, false},  // the AI cannot take over from the player
      {State::isPlayer, "player", State::isPlayer, false},
      {State::isPlayer, "exit", State::isNull, true},
      {State::isAI, "exit", State::isNull, true},
      {State::isNull, "exit", State::isNull, false},
  };
  for (const Case& c : cases) {
    // The starting state is written directly instead of being reached through calls, so each row
    // stands alone and a wrong result in one cannot spoil the next.
    v->_vehicleState = c.from;
    // Starting from a released brake shows that leaving is what applies it. In the last row nobody
    // was inside, so ExitTheVehicle must change nothing and the brake stays released.
    v->handBrakeTrue = false;
    v->automaticGears = true;
    const std::string a = c.action;
    if (a == "player")
      v->EnterInVehicle(true);
    else if (a == "ai")
      v->EnterInVehicle(false);
    else
      v->ExitTheVehicle();
    EXPECT_EQ(v->_vehicleState, c.to) << c.from << " " << a;
    EXPECT_EQ(v->handBrakeTrue, c.handBrake) << c.from << " " << a;
  }
  // Handing to the AI forces automatic gears and releases the hand brake.
  v->_vehicleState = State::isNull;
  // Both fields start as the opposite of what the AI needs, so the checks below can pass only if
  // EnterInVehicle(false) changed them.
  v->automaticGears = false;
  v->handBrakeTrue = true;
  v->EnterInVehicle(false);
  EXPECT_TRUE(v->automaticGears);
  EXPECT_FALSE(v->handBrakeTrue);
  EXPECT_TRUE(v->sounds().handBrakeClickPlayed());
}

// The cases bracket two thresholds: a player's lies between 0.4 and 0.6, the AI's between 0.04 and
// 0.06. The AI can thus start the engine with a pedal far too light for a player.
TEST_F(Lifecycle, EngineStartsByThrottleAboveTheDriversThreshold) {
  struct Case {
    bool player;
    float throttle;
    bool starts;
  } cases[] = {
      {true, 0.4f, false}, {true, 0.6f, true}, {false, 0.06f, true}, {false, 0.04f, false}};
  for (const Case& c : cases) {
    KoVehicleController* v = vehicle({0, 0.3f, 0}, "StartCar");
    world.run(0.1);
    v->EnterInVehicle(c.player);
    v->setPedal(c.throttle);
    world.run(1.4);  // delayToStartTheEngine is 1.5 s
    EXPECT_FALSE(v->theEngineIsRunning) << c.throttle;
    // While a start is pending youCanCall is false although the engine is not running yet. It
    // stays true when the throttle was too low, as no start was begun.
    EXPECT_EQ(v->youCanCall, !c.starts) << c.throttle;
    // Brings the total to 1.6 s, just past the 1.5 s delay, so a start that was begun must now be
    // complete.
    world.run(0.2);
    EXPECT_EQ(v->theEngineIsRunning, c.starts) << c.throttle;
    world.scene().destroy(v->gameObject());
    world.run(0.05);
  }
}

// Stopping has two phases: the hand brake goes on inside ExitTheVehicle, while the engine flag
// falls in the following frame. After that youCanCall stays false until the stop time has passed.
TEST_F(Lifecycle, LeavingStopsTheEngineOnTheNextFrameAndAppliesTheHandBrake) {
  KoVehicleController* v = vehicle();
  world.run(0.1);
  v->EnterInVehicle(true);
  // Set by hand to skip the start delay; only the stopping is under test.
  v->theEngineIsRunning = true;
  v->ExitTheVehicle();
  EXPECT_TRUE(v->theEngineIsRunning);  // until the next frame
  EXPECT_TRUE(v->handBrakeTrue);
  world.run(1.0 / 60);
  EXPECT_FALSE(v->theEngineIsRunning);
  EXPECT_FALSE(v->youCanCall);
  // The stop takes 1.2 s, so 1.3 s more is enough for youCanCall to come back.
  world.run(1.3);  // 0.8 x 1.5 s
  EXPECT_TRUE(v->youCanCall);
}

TEST_F(Lifecycle, EmptyTankStopsTheEngineAndPreventsAStart) {
  KoVehicleController* v = vehicle();
  v->_fuel.infinityFuel = false;
  v->_fuel.startingFuel = 1;
  world.run(0.1);
  v->EnterInVehicle(true);
  v->theEngineIsRunning = true;
  // So little is left that the running engine empties the tank well within the next half second.
  // The level must end at exactly 0, not below it.
  v->currentFuelLiters = 0.001f;
  world.run(0.5);
  EXPECT_FALSE(v->theEngineIsRunning);
  EXPECT_FLOAT_EQ(v->currentFuelLiters, 0);
  v->setPedal(1);
  // Twice the start delay, so a start that was wrongly allowed would show by now.
  world.run(3);
  EXPECT_FALSE(v->theEngineIsRunning);
}

// With four vehicles, removing index 2 while 3 is current moves the index to 2, the same vehicle.
// Removing the current one at 2 gives 1, and removing 0 while it is current stays at 0 instead of
// going to -1. Removing 3, behind the current 1, changes nothing.
TEST_F(Lifecycle, DestroyKeepsTheCurrentIndexOnTheSameVehicle) {
  struct Case {
    int current;
    int destroyed;  // -1: a vehicle that left the registry before it is destroyed
    int expected;
  } cases[] = {{0, 0, 0}, {3, 2, 2}, {2, 2, 1}, {1, 3, 1}, {2, -1, 2}};
  for (const Case& c : cases) {
    // Each case builds its own world, because it needs a registry of exactly four vehicles that
    // earlier cases have not touched.
    vehicletest::World w;
    w.addGround("Ground", {0, -0.5f, 0}, {400, 1, 400});
    eng::GameObject* co = w.scene().createObject("MainControl");
    auto* controller = co->addComponent<KoSceneController>();
    controller->startingVehicleName = "V0";
    std::vector<KoVehicleController*> vs;
    for (int i = 0; i < 4; ++i)
      vs.push_back(w.spawnVehicle({i * 10.0f, 0.3f, 0}, 0, "V" + std::to_string(i)));
    w.run(0.05);
    ASSERT_EQ(controller->vehicles.size(), 4u);
    controller->currentVehicle = c.current;
    KoVehicleController* target = vs[c.destroyed < 0 ? 3 : static_cast<size_t>(c.destroyed)];
    // Takes the last vehicle, V3, out of the registry first. Its destruction must then remove no
    // further entry and leave the index alone, so this case also ends with three vehicles.
    if (c.destroyed < 0) controller->vehicles.pop_back();
    w.scene().destroy(target->gameObject());
    w.engine.frame(1.0f / 60);
    EXPECT_EQ(controller->currentVehicle, c.expected) << c.current << " " << c.destroyed;
    EXPECT_EQ(controller->vehicles.size(), 3u);
  }
}

// Two vehicles are needed: Other belongs to the player and AICar to nobody, since the bridge
// treats them differently when AIIsActive is set.
TEST_F(Lifecycle, AIBridgeTakesControlAndClampsItsInputs) {
  KoSceneController* controller = addController("Other");
  KoVehicleController* current = vehicle({-10, 0.3f, 0}, "Other");
  KoVehicleController* v = vehicle({10, 0.3f, 0}, "AICar");
  v->_AISettings._enableTheUseOfAI = true;
  world.run(0.1);
  ASSERT_EQ(controller->vehicleCode.get(), current);
  v->_AISettings.AIIsActive = true;
  v->_AISettings._AIVerticalInput = 3;
  v->_AISettings._AIHorizontalInput = -2;
  world.run(1.0 / 60);
  EXPECT_EQ(v->_vehicleState, State::isAI);
  EXPECT_TRUE(v->_AISettings._AIisInControl);
  // The clamped value is written back into the AI setting as well as passed on: 3 becomes 1 in
  // both places, and the steering request of -2 arrives as -1.
  EXPECT_FLOAT_EQ(v->_AISettings._AIVerticalInput, 1);
  EXPECT_FLOAT_EQ(v->verticalInput, 1);
  EXPECT_FLOAT_EQ(v->horizontalInput, -1);
  EXPECT_FLOAT_EQ(v->_AISettings.vehicleMaxSteerAngle, 25);
  // The AI gives up on a vehicle that is not the current one: it goes back to nobody.
  v->_AISettings.AIIsActive = false;
  world.run(1.0 / 60);
  EXPECT_EQ(v->_vehicleState, State::isNull);
  EXPECT_FALSE(v->_AISettings._AIisInControl);
  // The player's vehicle is never taken by the AI.
  current->_AISettings._enableTheUseOfAI = true;
  // Asks for AI control of the vehicle the player is driving. The request is refused and also
  // cleared, so AIIsActive reads false one frame later.
  current->_AISettings.AIIsActive = true;
  world.run(1.0 / 60);
  EXPECT_EQ(current->_vehicleState, State::isPlayer);
  EXPECT_FALSE(current->_AISettings.AIIsActive);
}

// Every call here is made between frames, so the results come from the request methods themselves
// and not from an update.
TEST_F(Lifecycle, AIRequestsActOnlyWhileTheAIDrives) {
  KoVehicleController* v = vehicle();
  world.run(0.05);
  v->AIMainLights();
  EXPECT_FALSE(v->lowLightOn);  // not in control
  v->_AISettings._enableTheUseOfAI = true;
  // Control is granted by setting the flag directly; no frame runs afterwards in which the bridge
  // could work it out anew.
  v->_AISettings._AIisInControl = true;
  struct Step {
    bool low, high;
    float brakeLights;
  } cycle[] = {{true, false, 0.5f}, {false, true, 0.5f}, {false, false, 0}};
  // Repeated calls step through low beam, high beam and off. The tail stays half lit at 0.5 with
  // either beam and goes dark with the lights.
  for (const Step& s : cycle) {
    v->AIMainLights();
    EXPECT_EQ(v->lowLightOn, s.low);
    EXPECT_EQ(v->highLightOn, s.high);
    EXPECT_FLOAT_EQ(v->brakeLightsIntensity, s.brakeLights);
  }
  v->AIFlashesRightAlert();
  EXPECT_TRUE(v->rightBlinkersOn);
  EXPECT_TRUE(v->disableBlinkers1);
  // Turning the hazard lights on while the right blinker is running must add the left one, not
  // toggle the right one off.
  v->AIWarningLight();
  EXPECT_TRUE(v->alertOn);
  EXPECT_TRUE(v->leftBlinkersOn);
  v->AIFlashesLeftAlert();  // hazard lights on: nothing changes
  EXPECT_TRUE(v->rightBlinkersOn && v->leftBlinkersOn);
  v->AIWarningLight();
  EXPECT_FALSE(v->alertOn || v->rightBlinkersOn || v->leftBlinkersOn);
  // With two heights, two requests step through the list and wrap round, so the index ends at 0
  // and never reaches 2, which would be past the end.
  v->_suspension.vehicleCustomHeights = {0.2f, 0.3f};
  v->AISuspensionHeight();
  v->AISuspensionHeight();
  EXPECT_EQ(v->_suspension.indexCustomSuspensionHeight, 0);
  v->AIHornInput();
  EXPECT_TRUE(v->hornIsOn);
}

// Clips are given for the engine, horn, air brake and the second ground only, so both the sources
// that must exist and those that must not can be checked.
TEST_F(Lifecycle, SetUpMakesOneAudioSourcePerClipThatIsSet) {
  auto r = eng::SceneLoader::loadString(world.scene(),
                                        R"({"objects": [{"template": "Templates/TestVehicle",
      "name": "Loud", "position": [0, 0.3, 0],
      "components": [{"type": "KoVehicleController", "_sounds": {"engineSound": "sounds/engine_loop.wav",
        "hornSound": "sounds/horn.wav", "airBrakeSound": "sounds/air_brake.wav", "volumeAirBrakeSound": 1.5},
        "_groundSounds": {"groundSounds": [{"name": "Asphalt"}, {"name": "Grass", "groundSound": "sounds/roll_grass.wav"}]}}]}]})",
                                        "sounds.json");
  ASSERT_EQ(r.errorCount, 0);
  world.run(0.1);
  auto* v = world.findVehicle("Loud");
  struct Case {
    const char* object;
    float volume;
    bool loop, playing;
  } cases[] = {{"Sound of engine", 0, true, true},
               {"Sound of horn", 1, false, false},
               {"Sound of air brake", 1.5f, false, false},
               {"GroundSounds1", 0.15f, true, false}};
  for (const Case& c : cases) {
    // The sources are child objects found by name. The ground one is numbered by its entry's
    // index, so Grass, the second entry, is GroundSounds1.
    eng::GameObject* o = v->gameObject()->find(c.object);
    ASSERT_NE(o, nullptr) << c.object;
    auto* src = o->getComponent<eng::AudioSource>();
    ASSERT_NE(src, nullptr) << c.object;
    EXPECT_FLOAT_EQ(src->volume, c.volume) << c.object;
    EXPECT_EQ(src->loop, c.loop) << c.object;
    EXPECT_EQ(src->isPlaying(), c.playing) << c.object;
    EXPECT_FLOAT_EQ(src->minDistance, 10) << c.object;
    EXPECT_FLOAT_EQ(src->spatialBlend, 1) << c.object;
    EXPECT_FLOAT_EQ(src->dopplerLevel, 0) << c.object;
  }
  EXPECT_EQ(v->sounds().engine(),
            v->gameObject()->find("Sound of engine")->getComponent<eng::AudioSource>());
  EXPECT_EQ(v->gameObject()->find("Sound of wind"), nullptr);  // no clip, no source
  // The list keeps a slot for each ground entry, empty where no clip is set, so an index into the
  // ground entries also serves as an index into the sources.
  ASSERT_EQ(v->sounds().groundSources().size(), 2u);
  EXPECT_FALSE(v->sounds().groundSources()[0]);
  EXPECT_TRUE(v->sounds().groundSources()[1]);
  // Wheel knock thresholds from the wheel radius.
  EXPECT_NEAR(v->sounds().wheelKnockThreshold(0), (0.25f - 0.175f) * 0.38f * 2.65f, 1e-5);
}

TEST_F(Lifecycle, DriverFigureShowsExactlyWhileTheVehicleIsDriven) {
  KoVehicleController* v = vehicle();
  eng::GameObject* driver = world.scene().createObject("Driver", v->gameObject());
  // Assigned before the first frame, so that set-up already hides the figure of a vehicle nobody
  // drives.
  v->_vehicleSettings.internalPlayerMesh = driver;
  world.run(0.1);
  EXPECT_FALSE(driver->activeSelf());
  v->EnterInVehicle(true);
  world.run(1.0 / 60);
  EXPECT_TRUE(driver->activeSelf());
  v->ExitTheVehicle();
  world.run(1.0 / 60);
  EXPECT_FALSE(driver->activeSelf());
}

}  // namespace
