// The scene controller: registration and start modes, configuration errors, entering and
// leaving at the doors, pause and reload, and switching far vehicles off.
#include <filesystem>
#include <fstream>

#include "engine/core/resources.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "tests/support/scene_fixture.h"

namespace game::test {
namespace {

using eng::KeyCode;
using eng::Vec3;
namespace math = eng::math;

// These texts are compared with what the controller logs, so they change together with its
// wording. That matters most where a count of 0 is expected, which stale text would meet as well.
constexpr const char* kNameMismatch =
    "The name entered in the variable 'Starting Vehicle Name' does not match any vehicles "
    "present in the scene, so the first vehicle of the list will be designated as initial.";
constexpr const char* kTwoControllers =
    "Only one controller is allowed per scene, otherwise the controllers would conflict with "
    "each other.";
constexpr const char* kSharedKeys =
    "There are similar commands in the 'controls' list. Use different keys for each command.";

// Scene files hold a key as its number, not its name.
std::string keyJson(KeyCode k) {
  return std::to_string(static_cast<int>(k));
}

// A parked vehicle that does not move (exact door distances), its door 2 m to its left.
VehicleSpec parked(const std::string& name, Vec3 position, Vec3 door = Vec3(-2, 0, 0)) {
  VehicleSpec s;
  s.name = name;
  s.position = position;
  // The door is an offset from the vehicle: for a vehicle at (0, 0.6, 0) the default puts it at
  // (-2, 0.6, 0). Tests find it as the child "Door0".
  s.doors = {door};
  s.kinematic = true;
  return s;
}

std::string parkedJson(const VehicleSpec& s) {
  return SceneFixture::vehicleJson(s);
}

// The player is a bare object, tied to the controller only by the "@Player" reference in its
// fields. Loading it inactive lets a test see whether the controller switches it on.
std::string playerJson(Vec3 position, bool active = true) {
  return std::string("{\"name\":\"Player\",\"active\":") + (active ? "true" : "false") +
         ",\"position\":" + SceneFixture::vec(position) + "}";
}

// Adds nothing to the fixture; it names the suite and is the base of DoorTest.
class SceneControllerTest : public SceneFixture {};

// ---------------------------------------------------------------------------------------
// Start

TEST_F(SceneControllerTest, StartModesHandTheStartingVehicleToTheRightDriver) {
  using KV = KoVehicleController;
  struct Case {
    const char* label;
    // 0 starts with the player on foot, 1 with the player in the vehicle, 2 with the vehicle
    // driven by AI.
    int mode;
    bool hasPlayer, playerActive;
    bool startOn;
    KV::ControlState expectB;
    bool playerActiveAfter;
    bool engineAfter;
    // Differs from mode in one row only: on-foot mode without a player object falls back from 0 to
    // 1, and the player gets the vehicle.
    int modeAfter;
  };
  const Case cases[] = {
      {"vehicle", 1, true, true, true, KV::isPlayer, false, true, 1},
      {"vehicle, engine off", 1, true, true, false, KV::isPlayer, false, false, 1},
      {"player", 0, true, false, true, KV::isNull, true, false, 0},
      {"player missing", 0, false, false, true, KV::isPlayer, false, true, 1},
      {"AI, player kept inactive", 2, true, false, true, KV::isAI, false, true, 2},
      {"AI, player kept active", 2, true, true, true, KV::isAI, true, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    scene = &engine.newScene("Start");
    // B is registered second, so a currentVehicle of 1 shows that it was found by name and not
    // taken as the first of the list.
    VehicleSpec b = parked("B", Vec3(10, 0.6f, 0));
    b.extra =
        std::string(",\"_vehicleSettings\":{\"startOn\":") + (c.startOn ? "true" : "false") + "}";
    std::vector<std::string> objects = {parkedJson(parked("A", Vec3(0, 0.6f, 0))), parkedJson(b)};
    std::string fields =
        ",\"_StartingMode\":" + std::to_string(c.mode) + ",\"startingVehicleName\":\"B\"";
    // Without a player the reference is left out altogether, so the scene holds no "@Player" that
    // leads nowhere.
    if (c.hasPlayer) {
      objects.push_back(playerJson(Vec3(30, 1, 30), c.playerActive));
      fields += ",\"player\":\"@Player\"";
    }
    load(fields, objects);
    frames(2);
    KoSceneController* sc = controller();
    ASSERT_EQ(sc->vehicles.size(), 2u);
    EXPECT_EQ(sc->currentVehicle, 1);
    EXPECT_EQ(sc->vehicleCode.get(), vehicle("B"));
    EXPECT_EQ(vehicle("B")->_vehicleState, c.expectB);
    // The vehicle that was not chosen has no driver and its engine stays off, although only B's
    // startOn is varied.
    EXPECT_EQ(vehicle("A")->_vehicleState, KV::isNull);
    EXPECT_FALSE(vehicle("A")->theEngineIsRunning);
    EXPECT_EQ(vehicle("B")->theEngineIsRunning, c.engineAfter);
    EXPECT_EQ(static_cast<int>(sc->_StartingMode), c.modeAfter);
    if (c.hasPlayer) {
      EXPECT_EQ(object("Player")->activeSelf(), c.playerActiveAfter);
    }
  }
}

TEST_F(SceneControllerTest, StartingVehicleIsTheLastOneWithTheNameOrTheFirstWithAWarning) {
  {
    eng::LogCapture log;
    // No starting name is given, so neither vehicle matches and the first one is taken with a
    // single warning.
    load("",
         {parkedJson(parked("A", Vec3(0, 0.6f, 0))), parkedJson(parked("B", Vec3(10, 0.6f, 0)))});
    frames(1);
    EXPECT_EQ(log.count(kNameMismatch), 1);
    EXPECT_EQ(controller()->currentVehicle, 0);
    EXPECT_EQ(vehicle("A")->_vehicleState, KoVehicleController::isPlayer);
  }
  {
    scene = &engine.newScene("Twins");
    eng::LogCapture log;
    load(",\"startingVehicleName\":\"Twin\"", {parkedJson(parked("Twin", Vec3(0, 0.6f, 0)))});
    // A second vehicle of the same name, registered after the first.
    eng::GameObject* second =
        eng::instantiate(object("Twin"), Vec3(10, 0.6f, 0), eng::math::identity());
    // The copy was made after load() and is chosen all the same, so the starting vehicle is picked
    // when frames run and not while the file loads.
    frames(1);
    KoSceneController* sc = controller();
    ASSERT_EQ(sc->vehicles.size(), 2u);
    EXPECT_EQ(sc->currentVehicle, 1);
    EXPECT_EQ(second->getComponent<KoVehicleController>()->_vehicleState,
              KoVehicleController::isPlayer);
    EXPECT_EQ(log.count(kNameMismatch), 0);
  }
}

TEST_F(SceneControllerTest, VehicleThatFailedItsChecksIsNeverTheStartingVehicle) {
  eng::LogCapture log;
  // A vehicle component without wheels, which fails the vehicle's own checks.
  const std::string broken =
      "{\"name\":\"Broken\",\"components\":[{\"type\":\"KoVehicleController\"}]}";
  load(",\"startingVehicleName\":\"Broken\"", {broken, parkedJson(parked("A", Vec3(0, 0.6f, 0)))});
  // 0.6 s, long enough for the distance check, which runs every 0.2 s, to have passed over the
  // broken vehicle.
  frames(30);
  KoSceneController* sc = controller();
  // The broken vehicle keeps its place in the list at index 0, which is why A is found at 1 even
  // though the name asked for was "Broken".
  ASSERT_EQ(sc->vehicles.size(), 2u);
  EXPECT_EQ(sc->currentVehicle, 1);
  EXPECT_EQ(vehicle("A")->_vehicleState, KoVehicleController::isPlayer);
  EXPECT_FALSE(object("Broken")->activeSelf()) << "the distance check leaves it switched off";
  EXPECT_EQ(log.count("The vehicle Broken must have at least the four main wheels associated "
                      "with its variables, within class '_wheels'."),
            1);
}

TEST_F(SceneControllerTest, SecondControllerDeactivatesBoth) {
  eng::LogCapture log;
  // load() brings the "MainControl" controller, and this object adds the second one.
  load("", {"{\"name\":\"Other\",\"components\":[{\"type\":\"KoSceneController\"}]}"});
  // At least one message: the test leaves open whether one or both of the controllers report the
  // clash.
  EXPECT_GE(log.count(kTwoControllers), 1);
  EXPECT_FALSE(object("MainControl")->activeSelf());
  EXPECT_FALSE(object("Other")->activeSelf());
  EXPECT_TRUE(controller()->error);
}

TEST_F(SceneControllerTest, SharedKeysStopTheControllerAndSwitchTheVehiclesOff) {
  eng::LogCapture log;
  // Pause is moved onto the reload key, R. The player starts inactive so that the controller's
  // effect on it can be seen.
  load(",\"controls\":{\"pause\":" + keyJson(KeyCode::R) + "},\"player\":\"@Player\"",
       {parkedJson(parked("A", Vec3(0, 0.6f, 0))), playerJson(Vec3(5, 1, 5), false)});
  EXPECT_EQ(log.count(kSharedKeys), 2) << "one message per command on the shared key";
  EXPECT_TRUE(controller()->error);
  // Two frames are 0.04 s, well before the first distance check at 0.2 s, so it is the
  // configuration error that switches A off.
  frames(2);
  EXPECT_FALSE(object("A")->activeSelf());
  EXPECT_TRUE(object("Player")->activeSelf()) << "every later frame keeps the player active";
}

TEST_F(SceneControllerTest, VehicleArrivingInAnEmptyRegistryIsHandedOverByTheStartMode) {
  struct Case {
    const char* label;
    // This decides the first two rows, which share mode 1: a player who is already walking is not
    // put into a vehicle that turns up later.
    bool hasPlayer;
    int mode;
    KoVehicleController::ControlState expected;
  };
  const Case cases[] = {
      {"player walking: not entered", true, 1, KoVehicleController::isNull},
      {"no player: entered", false, 1, KoVehicleController::isPlayer},
      {"AI", true, 2, KoVehicleController::isAI},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    scene = &engine.newScene("Empty");
    std::vector<std::string> objects;
    std::string fields = ",\"_StartingMode\":" + std::to_string(c.mode);
    if (c.hasPlayer) {
      objects.push_back(playerJson(Vec3(30, 1, 30), false));
      fields += ",\"player\":\"@Player\"";
    }
    load(fields, objects);
    // The frames run with an empty registry, so the start has already been dealt with when the
    // vehicle arrives.
    frames(3);
    if (c.hasPlayer) {
      EXPECT_TRUE(object("Player")->activeSelf());
    }
    EXPECT_EQ(controller()->lastCountOfList, 0);
    const std::string late = "{\"objects\":[" + parkedJson(parked("Late", Vec3(0, 0.6f, 0))) + "]}";
    // Loads into the running scene, next to the objects it already has.
    ASSERT_EQ(eng::SceneLoader::loadString(*scene, late, "late.json").errorCount, 0);
    frames(2);
    EXPECT_EQ(controller()->lastCountOfList, 1);
    EXPECT_EQ(vehicle("Late")->_vehicleState, c.expected);
    // A vehicle that was handed to a driver also has its engine started; one left without a driver
    // is not checked here.
    if (c.expected != KoVehicleController::isNull) {
      EXPECT_TRUE(vehicle("Late")->theEngineIsRunning);
    }
  }
}

// ---------------------------------------------------------------------------------------
// Entering and leaving

class DoorTest : public SceneControllerTest {
 protected:
  // Car at the origin, its door at (-2, 0.6, 0); the player walks.
  void loadCar(const std::string& extraFields = "", std::vector<std::string> more = {}) {
    // Anything passed in more comes before the car and the player in the scene, and more is a
    // copy, so the caller's list is unchanged.
    more.push_back(parkedJson(parked("Car", Vec3(0, 0.6f, 0))));
    // 18 m from the door, far out of reach; each test then moves the player to the distance it
    // needs.
    more.push_back(playerJson(Vec3(-20, 0.6f, 0)));
    load(
        ",\"_StartingMode\":0,\"startingVehicleName\":\"Car\",\"player\":\"@Player\"" + extraFields,
        more);
    frames(2);
  }
  eng::GameObject* player() { return object("Player"); }
  // Looks the car up again on each call, so it stays right after a test has opened a new scene.
  bool inside() { return vehicle("Car")->_vehicleState == KoVehicleController::isPlayer; }
};

TEST_F(DoorTest, PlayerEntersOnlyWhenNearerThanMinDistance) {
  struct Case {
    float distance;
    bool enters;
  };
  // The limit itself is outside: 3.0 m does not enter, 2.9 m does.
  for (const Case c : {Case{3.0f, false}, Case{2.9f, true}}) {
    SCOPED_TRACE(c.distance);
    scene = &engine.newScene("Door");
    loadCar();
    // Only x differs from the door at (-2, 0.6, 0), so the distance is exact: 2.9 m puts the
    // player at x -4.9.
    player()->transform().setPosition(Vec3(-2.0f - c.distance, 0.6f, 0));
    tap(KeyCode::T);
    EXPECT_EQ(inside(), c.enters);
    EXPECT_EQ(player()->activeSelf(), !c.enters);
    // Only an entry that succeeds starts the block; a press too far from the door leaves the next
    // one free.
    EXPECT_EQ(controller()->blockedInteraction, c.enters);
  }
}

TEST_F(DoorTest, EnterAndExitAreBlockedForSevenTenthsOfASecond) {
  loadCar();
  player()->transform().setPosition(Vec3(-3, 0.6f, 0));
  tap(KeyCode::T);
  ASSERT_TRUE(inside());
  // 0.2 s after entering, still within the block. The 40 frames further down bring it to 1 s, past
  // the 0.7 s.
  frames(10);
  tap(KeyCode::T);  // within 0.7 s: ignored
  EXPECT_TRUE(inside());
  frames(40);  // the block has ended
  EXPECT_FALSE(controller()->blockedInteraction);
  tap(KeyCode::T);
  EXPECT_FALSE(inside());
  ASSERT_TRUE(player()->activeSelf());
  // Out at the free door, set down on the ground below it (the ground's top is y 0); the
  // player's rotation untouched.
  const Vec3 door = object("Car/Door0")->transform().position();
  EXPECT_NEAR(math::magnitude(player()->transform().position() - Vec3(door.x, 0, door.z)), 0,
              1e-3f);
  EXPECT_EQ(vehicle("Car")->handBrakeTrue, true) << "automatic gears: the hand brake goes on";

  // An on-screen press during the block waits and acts when the block ends.
  frames(50);
  // Leaving starts a block as well, so the 50 frames before this let it run out first.
  tap(KeyCode::T);
  ASSERT_TRUE(inside());
  // Asked for right after entering: at 0.1 s the player is still inside, and 45 more frames pass
  // the end of the block.
  controller()->requestEnterOrExitFromButton();
  frames(5);
  EXPECT_TRUE(inside());
  frames(45);
  EXPECT_FALSE(inside());
  // The stored request is used up by the exit, so it does not take the player straight back in.
  EXPECT_FALSE(controller()->enterAndExitBoolMobile);
}

// A free door sets the player down on the ground below it (the door point is 0.6 m up); with
// every door blocked the player is left 3 m above the first door to fall.
TEST_F(DoorTest, ExitDoorIsTheFirstFreeOneOrThreeMetresAboveTheFirst) {
  struct Case {
    const char* label;
    std::string obstacle;
    // Measured from the door point at y 0.6: -0.6 ends on the ground at y 0, and +3 ends at y 3.6.
    Vec3 expectedOffset;
  };
  // The wall is centred on the door point and reaches from y -0.9 to 2.1, so the drop at y 3.6
  // starts above it. The car has a single door, so this one wall blocks them all.
  const std::string wall =
      "{\"name\":\"Wall\",\"position\":[-2,0.6,0],\"components\":[{\"type\":\"BoxCollider\","
      "\"size\":[0.5,3,3]}]}";
  // The same place, but a trigger: it neither blocks the door nor counts as the ground below it.
  const std::string triggerVolume =
      "{\"name\":\"Stop\",\"position\":[-2,0.6,0],\"components\":[{\"type\":\"BoxCollider\","
      "\"isTrigger\":true,\"size\":[3,3,3]}]}";
  const Case cases[] = {
      {"free", "", Vec3(0, -0.6f, 0)},
      {"wall at the door", wall, Vec3(0, 3, 0)},
      {"trigger volume at the door", triggerVolume, Vec3(0, -0.6f, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    scene = &engine.newScene("Exit");
    std::vector<std::string> more;
    if (!c.obstacle.empty()) more.push_back(c.obstacle);
    loadCar("", more);
    player()->transform().setPosition(Vec3(-4, 0.6f, 0));
    tap(KeyCode::T);
    ASSERT_TRUE(inside());
    // Waits out the block that entering started; otherwise the next tap would be ignored and the
    // player would stay inside.
    frames(45);
    tap(KeyCode::T);
    ASSERT_FALSE(inside());
    const Vec3 door = object("Car/Door0")->transform().position();
    EXPECT_NEAR(math::magnitude(player()->transform().position() - (door + c.expectedOffset)), 0,
                1e-3f);
  }
}

TEST_F(DoorTest, DisabledEnterKeyBlocksKeyAndButton) {
  loadCar(",\"controls\":{\"enable_enterEndExit_Input_key\":false}");
  player()->transform().setPosition(Vec3(-3, 0.6f, 0));
  tap(KeyCode::T);
  // The on-screen button bypasses the keyboard, so it is tried on its own: the one switch has to
  // stop both ways in.
  controller()->requestEnterOrExitFromButton();
  frames(3);
  EXPECT_FALSE(inside());
  EXPECT_TRUE(player()->activeSelf());
}

TEST_F(SceneControllerTest, NearestDoorWinsAndTiesKeepTheEarlierVehicle) {
  // A's door at (-2, 0.6, 0), B's door at (-6, 0.6, 0).
  load(",\"_StartingMode\":0,\"player\":\"@Player\"",
       {parkedJson(parked("A", Vec3(0, 0.6f, 0))),
        parkedJson(parked("B", Vec3(-8, 0.6f, 0), Vec3(2, 0, 0))), playerJson(Vec3(-4, 0.6f, 0))});
  frames(2);
  // The player at x -4 is 2 m from each door, and the tie goes to A, which is earlier in the list.
  tap(KeyCode::T);
  EXPECT_EQ(controller()->currentVehicle, 0);
  EXPECT_EQ(vehicle("A")->_vehicleState, KoVehicleController::isPlayer);
  EXPECT_EQ(vehicle("B")->_vehicleState, KoVehicleController::isNull);

  frames(45);
  tap(KeyCode::T);  // out at A's door, (-2, 0.6, 0); walk nearer to B
  // Now 2.5 m from A's door and 1.5 m from B's. Both are within reach, so only the nearer door can
  // decide.
  object("Player")->transform().setPosition(Vec3(-4.5f, 0.6f, 0));
  frames(45);
  tap(KeyCode::T);
  EXPECT_EQ(controller()->currentVehicle, 1);
  EXPECT_EQ(vehicle("B")->_vehicleState, KoVehicleController::isPlayer);
}

TEST_F(SceneControllerTest, EnterSearchSkipsAFirstEntryThatFailedItsChecks) {
  // The broken vehicle has no door points at all and sits where the player stands.
  const std::string broken =
      "{\"name\":\"Broken\",\"position\":[-4,0.6,0],\"components\":[{\"type\":"
      "\"KoVehicleController\"}]}";
  load(",\"_StartingMode\":0,\"player\":\"@Player\"",
       {broken, parkedJson(parked("A", Vec3(0, 0.6f, 0))),
        parkedJson(parked("B", Vec3(40, 0.6f, 0))), playerJson(Vec3(-4, 0.6f, 0))});
  // A's door is 2 m from the player and B's is 38 m away, so A is the only vehicle that can be
  // entered. The broken one at index 0 must neither win by its position nor end the search.
  frames(2);
  ASSERT_EQ(controller()->vehicles.size(), 3u);
  tap(KeyCode::T);
  EXPECT_EQ(controller()->currentVehicle, 1);
  EXPECT_EQ(vehicle("A")->_vehicleState, KoVehicleController::isPlayer);
}

TEST_F(SceneControllerTest, EnterPromptShowsNearADoorInKeyboardModeOnly) {
  load(",\"_StartingMode\":0,\"player\":\"@Player\",\"enterOrExitVehicleText\":\"@Prompt\"",
       {parkedJson(parked("A", Vec3(0, 0.6f, 0))), playerJson(Vec3(-20, 0.6f, 0)),
        "{\"name\":\"Prompt\"}"});
  // The prompt is read after 20 frames each time, so the test does not require it to change in the
  // very next frame.
  frames(20);
  EXPECT_FALSE(controller()->enterPromptShown());
  EXPECT_FALSE(object("Prompt")->activeSelf());
  object("Player")->transform().setPosition(Vec3(-3, 0.6f, 0));
  frames(20);
  EXPECT_TRUE(controller()->enterPromptShown());
  EXPECT_TRUE(object("Prompt")->activeSelf());
  // The player stays 1 m from the door, so only the control type can explain that the prompt goes
  // away.
  controller()->selectControls = KoSceneController::mobileButton;
  frames(20);
  EXPECT_FALSE(controller()->enterPromptShown());
}

// ---------------------------------------------------------------------------------------
// Pause, reload, far vehicles

TEST_F(SceneControllerTest, PauseKeyEasesTheTimeScaleRatherThanStopping) {
  load("", {parkedJson(parked("A", Vec3(0, 0.6f, 0)))});
  frames(2);
  // Pressed and released by hand, so the time scale is read after exactly one frame: 1 eased a
  // tenth of the way to 0 is 0.9.
  keyboard.press(KeyCode::P);
  frames(1);
  keyboard.release(KeyCode::P);
  EXPECT_TRUE(controller()->pause);
  EXPECT_NEAR(eng::Time::timeScale(), 0.9f, 1e-4f) << "a tenth of the way at a 0.02 s step";
  // Eleven steps in all leave 0.9 to the power of 11, about 0.31, which lies just under the 0.35
  // limit.
  frames(10);
  EXPECT_GT(eng::Time::timeScale(), 0.0f);
  EXPECT_LT(eng::Time::timeScale(), 0.35f);
  frames(200);
  EXPECT_LT(eng::Time::timeScale(), 0.001f);
  tap(KeyCode::P);
  // The scale climbs back from almost 0 within the same 200 frames, so the easing cannot be slowed
  // by the time scale it controls.
  frames(200);
  EXPECT_GT(eng::Time::timeScale(), 0.999f);
  // The controller owns the time scale: a value set elsewhere drifts back.
  eng::Time::setTimeScale(0.3f);
  // The gap of 0.7 to the normal scale shrinks by a tenth each frame and is far below 0.01 after
  // 100 frames.
  frames(100);
  EXPECT_GT(eng::Time::timeScale(), 0.99f);
}

TEST_F(SceneControllerTest, ReloadKeyLoadsAFreshCopyOfTheScene) {
  namespace fs = std::filesystem;
  // A temporary asset root, so the test can write its own scene file where scenes are looked up by
  // name.
  const fs::path root = fs::temp_directory_path() / "scene_reload_test";
  fs::create_directories(root / "scenes");
  {
    // The inner block closes the stream, so the whole file is written before it is loaded.
    std::ofstream f(root / "scenes" / "ReloadTest.json");
    f << "{\"objects\":[{\"name\":\"MainControl\",\"components\":[{\"type\":"
         "\"KoSceneController\"}]},{\"name\":\"Ground\",\"position\":[0,-0.5,0],\"components\":"
         "[{\"type\":\"BoxCollider\",\"size\":[100,1,100]}]},"
      << parkedJson(parked("A", Vec3(0, 0.6f, 0))) << "]}";
  }
  // The asset root is shared by the whole program, so it is kept here and put back at the end for
  // the tests that follow.
  const std::string oldRoot = eng::Resources::assetRoot();
  eng::Resources::setAssetRoot(root.string());
  ASSERT_TRUE(engine.loadSceneNow("ReloadTest"));
  // object() and controller() look in the fixture's scene, so it has to be pointed at the active
  // one after each load or reload.
  scene = engine.activeScene();
  frames(2);
  EXPECT_EQ(controller()->sceneName, "ReloadTest");
  // The new name marks the live scene. Only a scene built again from the file has a "Ground" and
  // no "Touched".
  object("Ground")->setName("Touched");
  tap(KeyCode::R);
  frames(1);
  scene = engine.activeScene();
  EXPECT_NE(object("Ground"), nullptr) << "the scene was built again from its file";
  EXPECT_EQ(object("Touched"), nullptr);

  // Opened by its path from elsewhere, under another name: found again by its path.
  const fs::path elsewhere = root / "elsewhere" / "level.json";
  fs::create_directories(elsewhere.parent_path());
  // Copied under another name and outside "scenes", so a reload that looked for "level" among the
  // scenes by name would not find it.
  fs::copy_file(root / "scenes" / "ReloadTest.json", elsewhere);
  ASSERT_TRUE(engine.loadSceneNow(elsewhere.string()));
  scene = engine.activeScene();
  frames(2);
  object("Ground")->setName("Touched");
  tap(KeyCode::R);
  frames(1);
  scene = engine.activeScene();
  EXPECT_NE(object("Ground"), nullptr) << "the scene opened from a path was built again";
  eng::Resources::setAssetRoot(oldRoot);
  // Also clears the way for the next run, because copy_file() does not overwrite an existing file
  // by default.
  fs::remove_all(root);
}

TEST_F(SceneControllerTest, FarVehiclesAreSwitchedOffEveryFifthOfASecond) {
  // No starting name is given, so Near, the first in the list, is the driven vehicle from which
  // distances are measured. Far is at 501 m and Edge at 499 m, one on each side of the 500 m
  // limit.
  load("",
       {parkedJson(parked("Near", Vec3(0, 0.6f, 0))), parkedJson(parked("Far", Vec3(501, 0.6f, 0))),
        parkedJson(parked("Edge", Vec3(0, 0.6f, 499)))});
  frames(2);
  EXPECT_TRUE(object("Far")->activeSelf()) << "not before the first check";
  // 14 frames in all make 0.28 s, which takes in the first check.
  frames(12);  // past 0.2 s
  EXPECT_FALSE(object("Far")->activeSelf());
  EXPECT_TRUE(object("Edge")->activeSelf());
  EXPECT_TRUE(object("Near")->activeSelf()) << "the driven vehicle is at distance 0";

  // Driving back within 500 m switches it on again.
  object("Near")->transform().setPosition(Vec3(200, 0.6f, 0));
  // From x 200, Far is 301 m away and Edge about 538 m, so the two change places at the next
  // check.
  frames(14);
  EXPECT_TRUE(object("Far")->activeSelf());
  EXPECT_FALSE(object("Edge")->activeSelf()) << "now beyond 500 m";
  EXPECT_EQ(controller()->vehicles.size(), 3u) << "switched-off vehicles stay registered";
}

}  // namespace
}  // namespace game::test
