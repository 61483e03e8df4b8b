// Vehicle lamps: group detection and set-up, beams by request and driving state, brake and
// reverse lights, the indicator flash over time (hazard lights and indicators exclusive),
// extra lamps and beacons, and that a parked vehicle's lamps write nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/core.h"
#include "engine/render/light.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/vehicle/vehicle_fixture.h"

using game::KoVehicleController;
using game::VehicleLights;
using State = game::KoVehicleController::ControlState;

namespace {

// The test vehicle with one light source and a lit and a dark glass per lamp group; the second
// beam slot is left empty.
const char* kLitVehicle = R"({"objects": [{"template": "Templates/TestVehicle", "name": "Lit",
  "position": [POSX, 0.3, 0],
  "components": [{"type": "KoVehicleController", "_lights": {
    "mainLights": {"intensity": 4, "lights": ["@Lit/L/Beam#Light", null],
                   "meshesLightOn_low": "@Lit/L/Low", "meshesLightOn_high": "@Lit/L/High",
                   "meshesLightOff": "@Lit/L/BeamOff"},
    "brakeLights": {"lights": ["@Lit/L/Brake#Light"], "meshesLightOn": "@Lit/L/BrakeOn",
                    "meshesLightOff": "@Lit/L/BrakeOff"},
    "reverseGearLights": {"lights": ["@Lit/L/Reverse#Light"], "meshesLightOn": "@Lit/L/ReverseOn",
                          "meshesLightOff": "@Lit/L/ReverseOff"},
    "headlights": {"lights": ["@Lit/L/Aux#Light"], "meshesLightOn": "@Lit/L/AuxOn",
                   "meshesLightOff": "@Lit/L/AuxOff"},
    "flashingLights": {
      "rightFlashingLight": {"light": ["@Lit/L/Right#Light"], "meshesLightOn": "@Lit/L/RightOn",
                             "meshesLightOff": "@Lit/L/RightOff"},
      "leftFlashingLight": {"light": ["@Lit/L/Left#Light"], "meshesLightOn": "@Lit/L/LeftOn",
                            "meshesLightOff": "@Lit/L/LeftOff"}},
    "extraLights": {"lightEffect": EFFECT, "intensity": 3, "speed": 4,
                    "lights": ["@Lit/L/Beacon#Light"], "meshesLightOn": "@Lit/L/BeaconOn",
                    "meshesLightOff": "@Lit/L/BeaconOff"}}}],
  "children": [{"name": "L", "children": [
    {"name": "Beam", "rotation": [0, 90, 0], "components": [{"type": "Light", "range": 50}]},
    {"name": "Low"}, {"name": "High"}, {"name": "BeamOff"},
    {"name": "Brake", "components": [{"type": "Light"}]}, {"name": "BrakeOn"}, {"name": "BrakeOff"},
    {"name": "Reverse", "active": false, "components": [{"type": "Light"}]},
    {"name": "ReverseOn"}, {"name": "ReverseOff"},
    {"name": "Aux", "components": [{"type": "Light"}]}, {"name": "AuxOn"}, {"name": "AuxOff"},
    {"name": "Right", "components": [{"type": "Light"}]}, {"name": "RightOn"}, {"name": "RightOff"},
    {"name": "Left", "components": [{"type": "Light"}]}, {"name": "LeftOn"}, {"name": "LeftOff"},
    {"name": "Beacon", "components": [{"type": "Light", "lightType": 0}]}, {"name": "BeaconOn"},
    {"name": "BeaconOff"}]}]}]})";

class Lights : public ::testing::Test {
 protected:
  void SetUp() override { world.addGround("Ground", {0, -0.5f, 0}, {400, 1, 400}); }
  // Loads a lit vehicle at x; `beacon` makes its extra lamps a pulsing beacon.
  KoVehicleController* spawn(float x = 0, bool beacon = false) {
    std::string json = kLitVehicle;
    json.replace(json.find("POSX"), 4, std::to_string(x));
    json.replace(json.find("EFFECT"), 6, beacon ? "1" : "0");
    auto r = eng::SceneLoader::loadString(world.scene(), json, "lit.json");
    EXPECT_EQ(r.errorCount, 0);
    eng::GameObject* o = world.scene().findByPath("Lit");
    o->setName("Lit" + std::to_string(count++));  // the next one resolves its own paths
    return o->getComponent<KoVehicleController>();
  }
  static eng::GameObject* part(KoVehicleController* v, const char* name) {
    return v->gameObject()->find(std::string("L/") + name);
  }
  static eng::Light* light(KoVehicleController* v, const char* name) {
    return part(v, name)->getComponent<eng::Light>();
  }
  static bool shown(KoVehicleController* v, const char* name) {
    return part(v, name)->activeSelf();
  }
  void frame() { world.run(1.0 / 60); }
  vehicletest::World world;
  int count = 0;
};

TEST_F(Lights, SetUpDetectsTheGroupsConfiguresTheSourcesAndStartsDark) {
  KoVehicleController* v = spawn();
  v->lowLightOn = true;  // a request left in the scene file is cleared at set-up
  frame();
  EXPECT_TRUE(v->lights().enabled());
  EXPECT_TRUE(v->kovs_useMainLights && v->kovs_useHeadLights && v->kovs_useExtraLights &&
              v->kovs_useWarningOrFlashingLights);
  EXPECT_FALSE(v->lowLightOn);
  // The empty beam slot remembers the standard reach.
  ASSERT_EQ(v->lights().headlightsRange().size(), 2u);
  EXPECT_FLOAT_EQ(v->lights().headlightsRange()[0], 50);
  EXPECT_FLOAT_EQ(v->lights().headlightsRange()[1], 40);
  // Beams are spot lights turned to the vehicle's heading; the reverse light's object was
  // inactive and is active now (its light stays off).
  eng::Light* beam = light(v, "Beam");
  EXPECT_EQ(beam->lightType(), eng::LightType::Spot);
  EXPECT_NEAR(glm::dot(beam->transform().forward(), v->transform().forward()), 1, 1e-4);
  EXPECT_EQ(light(v, "Brake")->lightType(), eng::LightType::Point);
  EXPECT_EQ(light(v, "Beacon")->lightType(), eng::LightType::Point);
  EXPECT_TRUE(part(v, "Reverse")->activeSelf());
  EXPECT_FALSE(light(v, "Reverse")->enabled());
  // Dark: only the brake light sources burn, at the level of no demand.
  EXPECT_TRUE(light(v, "Brake")->enabled());
  EXPECT_FLOAT_EQ(light(v, "Brake")->intensity, 0);
  for (const char* off : {"Beam", "Aux", "Right", "Left", "Beacon"})
    EXPECT_FALSE(light(v, off)->enabled()) << off;
  for (const char* glass :
       {"Low", "High", "BrakeOn", "ReverseOn", "AuxOn", "RightOn", "LeftOn", "BeaconOn"})
    EXPECT_FALSE(shown(v, glass)) << glass;
  for (const char* glass :
       {"BeamOff", "BrakeOff", "ReverseOff", "AuxOff", "RightOff", "LeftOff", "BeaconOff"})
    EXPECT_TRUE(shown(v, glass)) << glass;
}

TEST_F(Lights, WithoutEnableLightsEveryLampStaysDark) {
  KoVehicleController* v = spawn();
  v->_lights.enableLights = false;
  frame();
  v->EnterInVehicle(true);
  v->toggleMainLights();
  v->turnSignal(KoVehicleController::Side::Left);
  world.run(0.5);
  EXPECT_FALSE(v->lights().enabled());
  EXPECT_FALSE(light(v, "Beam")->enabled() || light(v, "Left")->enabled() ||
               light(v, "Brake")->enabled());
  EXPECT_TRUE(shown(v, "BeamOff") && shown(v, "LeftOff"));
}

TEST_F(Lights, BeamsFollowTheRequestsWhileDrivenAndHoldWhenNobodyDrives) {
  KoVehicleController* v = spawn();
  frame();
  v->EnterInVehicle(true);
  eng::Light* beam = light(v, "Beam");
  struct Case {
    const char* what;
    bool low, high;
    bool on;
    float intensity, range;
    const char* glass;  // the one glass of the three that shows
  } cases[] = {
      {"dipped", true, false, true, 2, 25, "Low"},
      {"main beam", false, true, true, 4, 50, "High"},
      {"both requested: no change", true, true, true, 4, 50, "High"},
      {"off", false, false, false, 4, 50, "BeamOff"},
      {"dipped again", true, false, true, 2, 25, "Low"},
  };
  for (const Case& c : cases) {
    v->lowLightOn = c.low;
    v->highLightOn = c.high;
    frame();
    EXPECT_EQ(beam->enabled(), c.on) << c.what;
    EXPECT_FLOAT_EQ(beam->intensity, c.intensity) << c.what;
    EXPECT_FLOAT_EQ(beam->range, c.range) << c.what;
    for (const char* g : {"Low", "High", "BeamOff"})
      EXPECT_EQ(shown(v, g), std::string(g) == c.glass) << c.what << " " << g;
  }
  // Nobody drives: the beams and the auxiliary headlights keep their state whatever is asked.
  v->headlightsOn = true;
  frame();
  EXPECT_TRUE(light(v, "Aux")->enabled() && shown(v, "AuxOn") && !shown(v, "AuxOff"));
  v->ExitTheVehicle();
  v->lowLightOn = false;
  v->headlightsOn = false;
  world.run(0.2);
  EXPECT_TRUE(beam->enabled() && shown(v, "Low"));
  EXPECT_TRUE(light(v, "Aux")->enabled() && shown(v, "AuxOn"));
}

TEST_F(Lights, AnAIDriversRequestsLightItsLamps) {
  auto* controller =
      world.scene().createObject("MainControl")->addComponent<game::KoSceneController>();
  controller->startingVehicleName = "Lit0";  // the player's vehicle; the second one is the AI's
  spawn(-5);
  KoVehicleController* v = spawn(5);
  v->_AISettings._enableTheUseOfAI = true;
  v->_AISettings.AIIsActive = true;
  frame();
  ASSERT_EQ(v->_vehicleState, State::isAI);
  v->AIMainLights();
  v->AIFlashesLeftAlert();
  frame();
  EXPECT_TRUE(light(v, "Beam")->enabled() && shown(v, "Low"));
  EXPECT_TRUE(light(v, "Left")->enabled());
  EXPECT_FALSE(light(v, "Right")->enabled());
  v->AIWarningLight();  // hazard lights: both sides
  frame();
  EXPECT_TRUE(light(v, "Left")->enabled() && light(v, "Right")->enabled());
}

TEST_F(Lights, BrakeLightLevelTakesTheDemandInItsWindowPlusTheTailGlow) {
  struct Case {
    float demand;
    bool automaticBelowFirst;
    float glow, level;
  } cases[] = {
      {-1, false, 0, 1},
      {-0.4f, false, 0, 0.4f},
      {0.7f, false, 0, 0},
      {-1, false, 0.5f, 1.5f},
      {0, false, 0.5f, 0.5f},
      // Automatic below first gear: the accelerator direction brakes, a negative demand
      // (the holding brake included) shows nothing.
      {0.6f, true, 0, 0.6f},
      {-1, true, 0, 0},
      {-1, true, 0.5f, 0.5f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(VehicleLights::brakeLightLevel(c.demand, c.automaticBelowFirst, c.glow),
                    c.level)
        << c.demand << " " << c.automaticBelowFirst << " " << c.glow;
}

TEST_F(Lights, BrakeAndReverseLightsFollowTheDrivingState) {
  KoVehicleController* v = spawn();
  frame();
  eng::Light* brake = light(v, "Brake");
  eng::Light* reverse = light(v, "Reverse");
  v->EnterInVehicle(true);
  v->automaticGears = false;
  v->currentGear = 1;
  // The lamp pass reads the braking flags the physics step leaves; it runs here on flags set by
  // hand, since a real step would recompute them for the standing vehicle.
  struct Case {
    const char* what;
    int gear;
    bool isBraking, holding;
    float pedal;
    float level;
    bool reverseLit;
  } cases[] = {
      {"foot brake", 1, true, false, -0.6f, 0.6f, false},
      {"holding brake", 1, false, true, 0, 1, false},
      {"rolling", 1, false, false, 0.3f, 0, false},
      {"reverse gear", -1, false, false, 0, 0, true},
  };
  for (const Case& c : cases) {
    v->currentGear = c.gear;
    v->isBraking = c.isBraking;
    v->brakingAuto = c.holding;
    v->verticalInput = c.pedal;
    v->lights().LightsManager(*v);
    EXPECT_FLOAT_EQ(brake->intensity, c.level) << c.what;
    EXPECT_EQ(shown(v, "BrakeOn"), c.level > 0) << c.what;
    EXPECT_EQ(shown(v, "BrakeOff"), !(c.level > 0)) << c.what;
    EXPECT_EQ(reverse->enabled(), c.reverseLit) << c.what;
    EXPECT_EQ(shown(v, "ReverseOn"), c.reverseLit) << c.what;
  }
  // Nobody drives: no demand and no reverse light, the tail glow stays.
  v->toggleMainLights();
  v->ExitTheVehicle();
  v->currentGear = -1;
  v->isBraking = true;
  v->lights().LightsManager(*v);
  EXPECT_FLOAT_EQ(brake->intensity, 0.5f);
  EXPECT_FALSE(reverse->enabled());
}

TEST_F(Lights, IndicatorsFlashInStepOverTimeAndHazardLightsOverrideThem) {
  KoVehicleController* a = spawn(-5);
  KoVehicleController* b = spawn(5);
  frame();
  a->turnSignal(KoVehicleController::Side::Right);
  b->toggleHazardLights();
  // Sample 3 s of frames: the flash wave, the lit glass and both vehicles in step.
  const float period = 2 * 2 / 3.8f;  // 2 x intensity / speed
  int litFrames = 0, frames = 0, risingEdges = 0;
  double firstEdge = -1, lastEdge = -1;
  bool wasLit = shown(a, "RightOn");
  for (int i = 0; i < 180; ++i) {
    frame();
    const double t = eng::Time::time();
    const float wave = VehicleLights::triangle(2, 3.8f, t);
    ASSERT_NEAR(a->lights().intensityFlashingL(), wave, 1e-5);
    ASSERT_FLOAT_EQ(light(a, "Right")->intensity, wave);
    ASSERT_TRUE(light(a, "Right")->enabled());
    ASSERT_FALSE(light(a, "Left")->enabled());
    const bool lit = shown(a, "RightOn");
    ASSERT_EQ(lit, wave >= 0.4f) << t;
    ASSERT_EQ(shown(a, "RightOff"), !lit);
    ASSERT_FALSE(shown(a, "LeftOn"));
    // The hazard lights: both sides of the other vehicle, in step with the first one.
    ASSERT_EQ(shown(b, "RightOn"), lit);
    ASSERT_EQ(shown(b, "LeftOn"), lit);
    ASSERT_FLOAT_EQ(light(b, "Left")->intensity, wave);
    litFrames += lit;
    ++frames;
    if (lit && !wasLit) {
      ++risingEdges;
      if (firstEdge < 0) firstEdge = t;
      lastEdge = t;
    }
    wasLit = lit;
  }
  EXPECT_NEAR(static_cast<double>(litFrames) / frames, 0.8, 0.03);
  ASSERT_GE(risingEdges, 2);
  EXPECT_NEAR((lastEdge - firstEdge) / (risingEdges - 1), period, 1.0 / 60);
  // With the hazard lights on, a turn signal changes nothing; switching them off darkens both.
  b->turnSignal(KoVehicleController::Side::Left);
  EXPECT_TRUE(b->rightBlinkersOn && b->leftBlinkersOn);
  b->toggleHazardLights();
  frame();
  EXPECT_FALSE(light(b, "Right")->enabled() || light(b, "Left")->enabled());
  EXPECT_FALSE(shown(b, "RightOn") || shown(b, "LeftOn"));
  EXPECT_TRUE(shown(b, "RightOff") && shown(b, "LeftOff"));
  // The hazard lights take over from a running indicator, and give both sides back dark.
  a->toggleHazardLights();
  frame();
  EXPECT_TRUE(light(a, "Left")->enabled());
  a->toggleHazardLights();
  frame();
  EXPECT_FALSE(light(a, "Right")->enabled() || light(a, "Left")->enabled());
}

TEST_F(Lights, ExtraLampsBurnSteadyOrPulseAsABeacon) {
  KoVehicleController* steady = spawn(-5, false);
  KoVehicleController* beacon = spawn(5, true);
  frame();
  steady->toggleExtraLights();
  beacon->toggleExtraLights();
  for (int i = 0; i < 40; ++i) {
    frame();
    // A steady lamp burns at 1, whatever the record's intensity.
    ASSERT_FLOAT_EQ(light(steady, "Beacon")->intensity, 1);
    const float pulse = VehicleLights::triangle(3, 4, eng::Time::time());
    ASSERT_FLOAT_EQ(light(beacon, "Beacon")->intensity, pulse);
    // The glass of either does not flash.
    ASSERT_TRUE(shown(beacon, "BeaconOn") && !shown(beacon, "BeaconOff"));
  }
  beacon->toggleExtraLights();
  frame();
  EXPECT_FALSE(light(beacon, "Beacon")->enabled());
  EXPECT_TRUE(shown(beacon, "BeaconOff") && !shown(beacon, "BeaconOn"));
}

TEST_F(Lights, AParkedVehiclesLampsWriteNothingAndAFlashingOneWritesOnlyItsIndicator) {
  KoVehicleController* parked = spawn(-5);
  KoVehicleController* flashing = spawn(5);
  frame();
  parked->toggleMainLights();  // the tail glow of a beam on a vehicle nobody drives
  flashing->EnterInVehicle(false);
  flashing->turnSignal(KoVehicleController::Side::Left);
  world.run(0.5);
  const VehicleLights::Stats before = VehicleLights::stats();
  world.run(1.0);
  const VehicleLights::Stats after = VehicleLights::stats();
  const int64_t passes = after.passes - before.passes;
  EXPECT_EQ(passes, 2 * 60);
  // The parked vehicle has nothing to change on any pass; the flashing one changes its one
  // light's intensity every pass, and its glass twice a flash.
  EXPECT_EQ(after.idlePasses - before.idlePasses, 60);
  const int64_t writes = after.lampWrites - before.lampWrites;
  EXPECT_GE(writes, 60);
  EXPECT_LE(writes, 60 + 2 * 2 * 2);
}

TEST_F(Lights, TheVehicleTemplatesWireEveryLampTheirModelsHave) {
  struct Case {
    const char* templateName;
    bool beacon;
  } cases[] = {{"CityBus", false}, {"CityBusIntercity", false}, {"TestVehicle", true}};
  float x = -20;
  for (const Case& c : cases) {
    const std::string name = std::string("Wired") + c.templateName;
    auto r = eng::SceneLoader::loadString(
        world.scene(),
        std::string(R"({"objects": [{"template": "Templates/)") + c.templateName +
            R"(", "name": ")" + name + R"(", "position": [)" + std::to_string(x) + ", 0.3, 0]}]}",
        "wired.json");
    x += 20;
    ASSERT_EQ(r.errorCount, 0) << c.templateName;
    auto* v = world.findVehicle(name);
    ASSERT_NE(v, nullptr) << c.templateName;
    frame();
    EXPECT_TRUE(v->kovs_useMainLights && v->kovs_useWarningOrFlashingLights) << c.templateName;
    EXPECT_EQ(v->kovs_useExtraLights, c.beacon) << c.templateName;
    const game::VehicleLightsClass& l = v->_lights;
    auto allSet = [](const auto& list) {
      for (const auto& h : list)
        if (!h) return false;
      return !list.empty();
    };
    EXPECT_TRUE(allSet(l.mainLights.lights) && allSet(l.brakeLights.lights) &&
                allSet(l.reverseGearLights.lights) &&
                allSet(l.flashingLights.rightFlashingLight.light) &&
                allSet(l.flashingLights.leftFlashingLight.light))
        << c.templateName;
    for (const auto* glass :
         {&l.mainLights.meshesLightOn_low, &l.mainLights.meshesLightOn_high,
          &l.mainLights.meshesLightOff, &l.brakeLights.meshesLightOn, &l.brakeLights.meshesLightOff,
          &l.reverseGearLights.meshesLightOn, &l.reverseGearLights.meshesLightOff,
          &l.flashingLights.rightFlashingLight.meshesLightOn,
          &l.flashingLights.rightFlashingLight.meshesLightOff,
          &l.flashingLights.leftFlashingLight.meshesLightOn,
          &l.flashingLights.leftFlashingLight.meshesLightOff})
      EXPECT_TRUE(glass->isSet()) << c.templateName;
    // The right indicators are on the vehicle's right (+x), beams at the front, brakes behind.
    const eng::Transform& t = v->transform();
    for (const auto& h : l.flashingLights.rightFlashingLight.light)
      EXPECT_GT(t.inverseTransformPoint(h->transform().position()).x, 0) << c.templateName;
    for (const auto& h : l.flashingLights.leftFlashingLight.light)
      EXPECT_LT(t.inverseTransformPoint(h->transform().position()).x, 0) << c.templateName;
    for (const auto& h : l.mainLights.lights)
      EXPECT_GT(t.inverseTransformPoint(h->transform().position()).z, 0) << c.templateName;
    for (const auto& h : l.brakeLights.lights)
      EXPECT_LT(t.inverseTransformPoint(h->transform().position()).z, 0) << c.templateName;
    v->EnterInVehicle(true);
    v->toggleMainLights();
    frame();
    EXPECT_TRUE(l.mainLights.lights[0]->enabled()) << c.templateName;
    EXPECT_TRUE(l.mainLights.meshesLightOn_low->activeSelf()) << c.templateName;
    EXPECT_FALSE(l.mainLights.meshesLightOff->activeSelf()) << c.templateName;
    EXPECT_FLOAT_EQ(l.brakeLights.lights[0]->intensity, 0.5f) << c.templateName;  // tail glow
    v->ExitTheVehicle();
  }
}

}  // namespace
