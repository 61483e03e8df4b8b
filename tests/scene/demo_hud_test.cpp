// The demo scenes' components: the vehicle switcher (no wrap, passes over a vehicle switched
// off, does nothing on foot or without a controller), the help panel's key texts and the
// day/night switch with its street lamps.
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/ui/text.h"
#include "game/scene/example_scene.h"
#include "tests/support/scene_fixture.h"

namespace game::test {
namespace {

using eng::Vec3;

// Each test puts a scene together from JSON object strings, steps a few frames so the components
// can start, then calls the component under test directly and reads the result off the scene's
// objects. Changes of vehicle are read one frame after the call, while the day/night toggle is
// read at once. The last test takes its scene from disk instead of from strings.
constexpr const char* kNoController =
    "There must be an object with the 'KoSceneController' component so that vehicles can be "
    "managed.";

// Callers pass x values 5 apart to keep the vehicles clear of each other. They are kinematic
// because these tests change who is driven and never drive.
std::string car(const std::string& name, float x) {
  VehicleSpec s;
  s.name = name;
  s.position = Vec3(x, 0.6f, 0);
  s.kinematic = true;
  return SceneFixture::vehicleJson(s);
}

// The object name must stay "Switcher", since switcher() and the checks below look it up by that
// name.
const std::string kSwitcher =
    "{\"name\":\"Switcher\",\"components\":[{\"type\":\"UI_ChangeVehiclesKoVS\"}]}";

class DemoHudTest : public SceneFixture {
 protected:
  UI_ChangeVehiclesKoVS* switcher() {
    return object("Switcher")->getComponent<UI_ChangeVehiclesKoVS>();
  }
  // Turns the driven vehicle's letter into its place in the load order: 'C' - 'A' gives 2, and -1
  // means none of the three is driven. It may look up all three names, so it suits only scenes
  // that hold A, B and C.
  int driven() {
    for (const char* n : {"A", "B", "C"})
      if (vehicle(n)->_vehicleState == KoVehicleController::isPlayer) return n[0] - 'A';
    return -1;
  }
};

TEST_F(DemoHudTest, SwitcherMovesAlongTheRegistryWithoutWrapping) {
  load(",\"startingVehicleName\":\"A\"", {car("A", 0), car("B", 5), car("C", 10), kSwitcher});
  frames(2);
  ASSERT_EQ(driven(), 0);
  switcher()->PreviousVehicle();  // at the first: nothing
  frames(1);
  EXPECT_EQ(driven(), 0);
  // The middle one switched off (as the distance check does): passed over.
  object("B")->setActive(false);
  switcher()->NextVehicle();
  frames(1);
  EXPECT_EQ(driven(), 2);
  // The switched-off B keeps its place in the registry, so C is still 2 and not 1.
  EXPECT_EQ(controller()->currentVehicle, 2);
  switcher()->NextVehicle();  // at the last: no wrap
  frames(1);
  EXPECT_EQ(driven(), 2);
}

TEST_F(DemoHudTest, SwitcherDoesNothingOnFootAndNeedsAController) {
  const std::string walker = "{\"name\":\"Player\",\"position\":[-20,0.6,0]}";
  // Mode 0 together with a player object starts the scene on foot; "@Player" refers to the walker
  // by its object name.
  load(",\"_StartingMode\":0,\"player\":\"@Player\"",
       {car("A", 0), car("B", 5), walker, kSwitcher});
  frames(2);
  switcher()->NextVehicle();
  frames(1);
  // B is read directly because this scene has no C for driven() to look up.
  EXPECT_EQ(vehicle("B")->_vehicleState, KoVehicleController::isNull);

  // The fixture's scene pointer moves to the new scene, which is loaded straight through
  // SceneLoader so that it holds the switcher and nothing else.
  scene = &engine.newScene("NoController");
  // The capture has to exist before the frames run, or the message would be missed.
  eng::LogCapture log;
  eng::SceneLoader::loadString(*scene, "{\"objects\":[" + kSwitcher + "]}", "switcher.json");
  frames(2);
  // One message over two frames: the complaint is not repeated each frame, and the switcher turns
  // its own object off.
  EXPECT_EQ(log.count(kNoController), 1);
  EXPECT_FALSE(object("Switcher")->activeSelf());
}

TEST_F(DemoHudTest, HelpPanelNamesTheKeysAndDayNightSwitchesTheLampsBack) {
  // Two objects are called "Lights", the help text under Canvas/Background and the lamp group
  // directly under Demo, so the checks use full paths.
  const std::string demo =
      "{\"name\":\"Demo\",\"components\":[{\"type\":\"ExampleScene\",\"DirectionalLight\":\"@Sun\","
      "\"enableStreetLampsOnNight\":true}],\"children\":["
      "{\"name\":\"Canvas\",\"children\":[{\"name\":\"Background\",\"children\":["
      "{\"name\":\"Lights\",\"components\":[{\"type\":\"RectTransform\"},{\"type\":\"Text\"}]}]}]},"
      "{\"name\":\"Lights\",\"children\":[{\"name\":\"Lamp\",\"components\":[{\"type\":\"Light\","
      "\"lightType\":2}]},{\"name\":\"Meshes\",\"children\":[{\"name\":\"lightsOn\"},"
      "{\"name\":\"lightsOff\"}]}]}]}";
  const std::string sun =
      "{\"name\":\"Sun\",\"components\":[{\"type\":\"Light\",\"lightType\":1}]}";
  load(",\"startingVehicleName\":\"A\"", {car("A", 0), sun, demo});
  frames(2);
  // The JSON gives this Text no content, so the string can only have been filled in after loading.
  EXPECT_EQ(object("Demo/Canvas/Background/Lights")->getComponent<eng::Text>()->text,
            "Lights = 'L', 'H', 'J', 'K', 'Q', 'E'");
  auto* hud = object("Demo")->getComponent<ExampleScene>();
  eng::Light* lamp = object("Demo/Lights/Lamp")->getComponent<eng::Light>();
  eng::Light* sunLight = object("Sun")->getComponent<eng::Light>();
  EXPECT_FALSE(hud->night());
  EXPECT_FLOAT_EQ(sunLight->intensity, 1);
  hud->toggleDayNight();
  EXPECT_TRUE(hud->night());
  EXPECT_FLOAT_EQ(sunLight->intensity, 0);
  EXPECT_TRUE(lamp->enabled());
  EXPECT_TRUE(object("Demo/Lights/Meshes/lightsOn")->activeSelf());
  // Darkness is read through a static call, not from an object of this scene, so it reaches lamps
  // that the demo object does not own.
  EXPECT_FLOAT_EQ(eng::RenderSettings::darkness(), 1) << "the town's lamps follow";
  // The second toggle must undo the first completely: lamp off, the two meshes swapped back and
  // the ambient colour at full day.
  hud->toggleDayNight();
  EXPECT_FALSE(lamp->enabled());
  EXPECT_FALSE(object("Demo/Lights/Meshes/lightsOn")->activeSelf());
  EXPECT_TRUE(object("Demo/Lights/Meshes/lightsOff")->activeSelf());
  EXPECT_FLOAT_EQ(eng::RenderSettings::ambient().skyColor.r, 1);
}

// The committed demo scene: three vehicles, the panel and the switcher, loaded without a fault;
// it starts on foot (the third-person character beside the city bus), so both wait hidden.
TEST_F(DemoHudTest, TheDemoSceneLoadsWithItsThreeVehiclesAndStartsOnFoot) {
  // The asset root is set before loading so that resources named by the scene can be found.
  eng::Resources::setAssetRoot(std::string(BUS_SOURCE_DIR) + "/assets");
  const eng::SceneLoadResult r = eng::SceneLoader::loadFile(
      *scene, std::string(BUS_SOURCE_DIR) + "/assets/scenes/VehicleDemo.json");
  // Stops here if the file cannot be read, since the later checks need its objects.
  ASSERT_TRUE(r.fileRead);
  EXPECT_EQ(r.errorCount, 0);
  frames(30);
  EXPECT_EQ(controller()->vehicles.size(), 3u);
  EXPECT_EQ(controller()->player.get(), object("Walker"));
  EXPECT_TRUE(object("Walker")->activeSelf());
  EXPECT_FALSE(object("Demo")->getComponent<ExampleScene>()->panelShown()) << "on foot";
  EXPECT_FALSE(object("Switcher")->getComponent<UI_ChangeVehiclesKoVS>()->buttonsShown());
}

}  // namespace
}  // namespace game::test
