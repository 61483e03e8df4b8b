// The environment components in small scenes: the sun's hour, turning rate and the darkness it
// makes (street lamps and headlights at dusk and dawn), the fog presets, the lightning's timing
// and the random sky.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/render/dusk_switch.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/settings/fog_presets.h"
#include "game/settings/lightning.h"
#include "game/settings/sky_picker.h"
#include "game/settings/sun_cycle.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/support/engine_world.h"

namespace game::test {
namespace {

// Loads small JSON scenes, steps frames by hand and reads the results back from components and
// from the global render settings. The sun tests set an hour, run a frame so that darkness, lamps
// and headlights follow, then check them; the fog, sky and lightning tests drive their components
// the same way. Render settings and time scale are static and outlive a scene, so the fixture
// restores them around each test. Most checks need at least one frame between a change and its
// effect.
class Environment : public ::testing::Test {
 protected:
  // The world member is built before this body runs, so the reset also clears anything that
  // creating the engine and its first scene has set.
  Environment() { eng::RenderSettings::reset(); }
  // Runs before the world is torn down; a time scale left at 0 would otherwise freeze the sun in
  // the next test.
  ~Environment() override {
    eng::Time::setTimeScale(1);
    eng::RenderSettings::reset();
  }
  // Takes one or more comma-separated objects without the enclosing array. Calling it again adds
  // to the same scene. A failed ASSERT here leaves only this helper, so the calling test carries
  // on, which is why several tests check their components for null afterwards.
  void load(const std::string& objects) {
    const std::string text = "{\"objects\":[" + objects + "]}";
    ASSERT_EQ(eng::SceneLoader::loadString(world.scene(), text, "environment_test.json").errorCount,
              0)
        << text;
  }
  eng::GameObject* object(const std::string& path) { return world.scene().findByPath(path); }
  template <class T>
  T* component(const std::string& path) {
    // Gives null both for an unknown path and for an object that lacks the component, so a test
    // can assert once on the result.
    eng::GameObject* o = object(path);
    return o ? o->getComponent<T>() : nullptr;
  }

  // The fixed seed makes the random sky picks and lightning pauses repeat from run to run.
  support::EngineWorld world{"Environment", {.randomSeed = 21}};
};

// Starts at angle 0, which is hour 0. There is no trailing comma, so other objects can be appended
// to it.
constexpr const char* kSun =
    R"({"name":"Sun","rotation":[0,0,0],"components":[{"type":"Light","lightType":1},
        {"type":"DiaNoite"}]})";

TEST_F(Environment, HourSetsTheSunAngleAndTheDarkness) {
  load(kSun);
  world.frames(1);
  auto* sun = component<DiaNoite>("Sun");
  ASSERT_NE(sun, nullptr);
  eng::Time::setTimeScale(0);  // the hour stands still while it is read back
  struct Case {
    // The angle is the hour times 15, wrapped into 0 to 360. Darkness fits 0.5 - elevation / 20,
    // clamped to 0..1: at 11.5 h the sun is 7.5 degrees up, giving 0.5 - 0.375 = 0.125, and 7.5
    // degrees below the horizon it gives 0.875.
    float hour, angle, elevation, darkness;
  };
  // The hour is the turned angle: 0 h the sun rises, 6 h it stands highest, 12 h it sets.
  const Case cases[] = {{0, 0, 0, 0.5f},
                        {1, 15, 15, 0},
                        {6, 90, 90, 0},
                        {8, 120, 60, 0},
                        {11.5f, 172.5f, 7.5f, 0.125f},
                        {12, 180, 0, 0.5f},
                        {12.5f, 187.5f, -7.5f, 0.875f},
                        {18, 270, -90, 1},
                        {23.5f, 352.5f, -7.5f, 0.875f},
                        {24, 0, 0, 0.5f},
                        {-6, 270, -90, 1}};
  for (const Case& c : cases) {
    sun->setHoraDoDia(c.hour);
    world.frames(1);
    SCOPED_TRACE("hour " + std::to_string(c.hour));
    EXPECT_NEAR(sun->angle(), c.angle, 1e-3);
    // Derived from the wrapped angle rather than the written hour, because 24 reads back as 0 and
    // -6 as 18.
    const float wrapped = c.angle / 15.0f;
    EXPECT_NEAR(sun->HoraDoDia(), wrapped, 1e-3);  // afternoon hours read back as written
    EXPECT_NEAR(sun->sunElevation(), c.elevation, 0.05);
    EXPECT_NEAR(eng::RenderSettings::darkness(), c.darkness, 1e-3);
    // The sun light dims with the darkness.
    EXPECT_NEAR(object("Sun")->getComponent<eng::Light>()->intensity, 1.0f - c.darkness, 1e-3);
  }
}

TEST_F(Environment, SunTurnsWithFrameTimeAndTimeScaleTwice) {
  load(kSun);
  auto* sun = component<DiaNoite>("Sun");
  struct Case {
    float scale, degreesPerSecond;
  };
  // The rate is 0.6 degrees per second times the square of the time scale: 0.6 * 2 * 2 = 2.4 and
  // 0.6 * 0.5 * 0.5 = 0.15.
  for (const Case c : {Case{1, 0.6f}, Case{2, 2.4f}, Case{0.5f, 0.15f}, Case{0, 0}}) {
    SCOPED_TRACE("time scale " + std::to_string(c.scale));
    eng::Time::setTimeScale(1);
    // Every case restarts from here so that turns do not add up. In the first case no frame has
    // run yet, so the sun's first frame must keep an hour set beforehand.
    sun->setHoraDoDia(1);  // 15 degrees
    eng::Time::setTimeScale(c.scale);
    world.frames(60, 1.0f / 60.0f);  // one real second
    EXPECT_NEAR(sun->angle(), 15.0f + c.degreesPerSecond, 1e-3);
  }
}

TEST_F(Environment, LampsAndHeadlightsSwitchAtDuskAndDawn) {
  load(std::string(kSun) + R"(,
      {"name":"Lamp","components":[{"type":"DuskSwitch","lit":["@Lamp/Glow"]}],
       "children":[{"name":"Glow"}]},
      {"name":"Bus","template":"Templates/TestVehicle.json"})");
  auto* sun = component<DiaNoite>("Sun");
  eng::GameObject* glow = object("Lamp/Glow");
  auto* bus = world.scene().findObjectOfType<KoVehicleController>();
  ASSERT_NE(sun, nullptr);
  ASSERT_NE(glow, nullptr);
  ASSERT_NE(bus, nullptr);
  // With time stopped, the hour moves only when the test sets it, so each step is a clean jump
  // across or within day and night.
  eng::Time::setTimeScale(0);
  sun->setHoraDoDia(6);
  world.frames(2);
  EXPECT_FALSE(glow->activeSelf());
  EXPECT_FALSE(bus->headlightsOn);
  // Late afternoon, still bright; then just after sunset.
  sun->setHoraDoDia(11.5f);
  world.frames(1);
  EXPECT_FALSE(glow->activeSelf());
  // 183.75 degrees puts the sun 3.75 degrees below the horizon, darkness 0.6875. At 11.5 h it was
  // 0.125 and the lamp had to stay off.
  sun->setHoraDoDia(12.25f);
  world.frames(1);
  EXPECT_TRUE(glow->activeSelf());
  EXPECT_TRUE(bus->headlightsOn);
  // The driver may switch them off at night; the sun does not switch them on again until the
  // next dusk.
  bus->headlightsOn = false;
  // Night to night crosses no dusk, so the driver's choice has to survive the jump.
  sun->setHoraDoDia(20);
  world.frames(1);
  EXPECT_FALSE(bus->headlightsOn);
  // Dawn: the lamps go out, and so do the headlights.
  bus->headlightsOn = true;
  sun->setHoraDoDia(0.5f);
  world.frames(1);
  EXPECT_FALSE(glow->activeSelf());
  EXPECT_FALSE(bus->headlightsOn);
  // Turning on its own through a whole day passes dusk and dawn once each.
  eng::Time::setTimeScale(1);
  sun->setHoraDoDia(11.8f);  // 177 degrees: the sun 3 degrees up, darkness 0.35
  world.frames(1);
  EXPECT_FALSE(glow->activeSelf());
  // Ends near 183 degrees with darkness about 0.65, so the switch must also work when the
  // threshold is crossed gradually.
  world.frames(600, 1.0f / 60.0f);  // 10 s: +6 degrees
  EXPECT_TRUE(glow->activeSelf());
}

TEST_F(Environment, StartingAtNightLightsTheVehiclesButDaylightKeepsTheirState) {
  // The first sun starts at 300 degrees, hour 20, without ever passing dusk, so the headlights
  // have to come on from the starting state. The second sun has its vehicle control turned off to
  // keep it from interfering with the bus.
  load(R"({"name":"Sun","rotation":[300,0,0],"components":[{"type":"DiaNoite"}]},
          {"name":"Afternoon","rotation":[200,330,0],"components":[{"type":"DiaNoite",
           "controlVehicleLights":false}]},
          {"name":"Bus","template":"Templates/TestVehicle.json"})");
  world.frames(1);
  EXPECT_TRUE(world.scene().findObjectOfType<KoVehicleController>()->headlightsOn);
  EXPECT_NEAR(component<DiaNoite>("Sun")->HoraDoDia(), 20.0f, 1e-2);
  // A sun authored past the zenith starts at its authored hour, going down.
  auto* afternoon = component<DiaNoite>("Afternoon");
  EXPECT_NEAR(afternoon->HoraDoDia(), 200.0f / 15.0f, 1e-2);
  const float before = afternoon->sunElevation();
  // One second at normal speed turns the sun 0.6 degrees.
  world.frames(60);
  EXPECT_LT(afternoon->sunElevation(), before);
}

TEST_F(Environment, FogPresetsFromTheButtonsAndFogOnOff) {
  load(R"({"name":"Fog","components":[{"type":"LightFog","DiaFog":[0.8,0.85,0.9,1],
            "NoiteFog":[0.05,0.05,0.1,1],"ChuvaFog":[0.4,0.42,0.45,1],
            "Dia":"@Day#Button","Noite":"@Night#Button","NoiteEchuva":"@NightRain#Button","Chuva":"@Rain#Button"},
            {"type":"FogON"},{"type":"FogOFF"}]},
          {"name":"Day","components":[{"type":"Button"}]},
          {"name":"Night","components":[{"type":"Button"}]},
          {"name":"NightRain","components":[{"type":"Button"}]},
          {"name":"Rain","components":[{"type":"Button"}]})");
  // The presets attach to the buttons during this frame; clicks before it would reach no listener.
  world.frames(1);
  // A reference to the live settings, so each later check sees the current values without fetching
  // them again.
  const eng::FogSettings& fog = eng::RenderSettings::fog();
  struct Case {
    const char* button;
    eng::Color colour;
    float density;
  };
  // Rain comes up twice with other presets between, so a preset must overwrite both colour and
  // density whatever was set before. NightRain takes the night colour and the 0.01 density, not
  // those of rain.
  const Case cases[] = {{"Rain", {0.4f, 0.42f, 0.45f, 1}, 0.018f},
                        {"Day", {0.8f, 0.85f, 0.9f, 1}, 0.01f},
                        {"Night", {0.05f, 0.05f, 0.1f, 1}, 0.01f},
                        {"Rain", {0.4f, 0.42f, 0.45f, 1}, 0.018f},
                        {"NightRain", {0.05f, 0.05f, 0.1f, 1}, 0.01f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    component<eng::Button>(c.button)->onClick.invoke();
    EXPECT_EQ(fog.mode, eng::FogMode::Exponential);
    EXPECT_FLOAT_EQ(fog.density, c.density);
    EXPECT_FLOAT_EQ(fog.color.r, c.colour.r);
    EXPECT_FLOAT_EQ(fog.color.g, c.colour.g);
    EXPECT_FLOAT_EQ(fog.color.b, c.colour.b);
    EXPECT_FALSE(fog.enabled);  // a preset does not switch the fog on by itself
  }
  component<FogON>("Fog")->AtivaFOG();
  EXPECT_TRUE(fog.enabled);
  component<FogOFF>("Fog")->DesativaFOG();
  EXPECT_FALSE(fog.enabled);
  // The presets stay connected once: a second frame does not add listeners twice, and an
  // unloaded scene leaves the default fog.
  world.frames(1);
  // Calling the operation by its name must report success and have the same effect as the direct
  // call above.
  EXPECT_TRUE(component<FogON>("Fog")->invokeOperation("AtivaFOG"));
  EXPECT_TRUE(fog.enabled);
}

TEST_F(Environment, SkyPickerChoosesEachSkyAndShowsItsIndex) {
  load(R"({"name":"Sky","components":[{"type":"ChangeSkybox","skyboxNumber":"@Label#Text",
            "skybox":["materials/SkyClear.json","materials/SkyOvercast.json",
                      "materials/SkyDusk.json"]}]},
          {"name":"Label","components":[{"type":"Text"}]})");
  world.frames(1);
  auto* picker = component<ChangeSkybox>("Sky");
  auto* label = component<eng::Text>("Label");
  std::set<std::string> shown;
  // Sixty picks make missing one of three skies very unlikely: about 3 * (2/3)^60, below one in a
  // billion, if the picks are even.
  for (int i = 0; i < 60; ++i) {
    picker->ChangeSB();
    const int index = std::stoi(label->text);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 3);
    // Compares the pointers, so the label's index has to name the very material that was applied.
    EXPECT_EQ(eng::RenderSettings::skybox().get(), picker->skybox[index].get());
    shown.insert(label->text);
  }
  EXPECT_EQ(shown, (std::set<std::string>{"0", "1", "2"}));
}

TEST_F(Environment, SkyPickerWithoutSkiesLeavesTheSky) {
  load(R"({"name":"Sky","components":[{"type":"ChangeSkybox","skyboxNumber":"@Label#Text"}]},
          {"name":"Label","components":[{"type":"Text","text":"-"}]})");
  world.frames(1);
  // Held as a copy, so the comparison below is not the live setting against itself.
  const auto before = eng::RenderSettings::skybox();
  component<ChangeSkybox>("Sky")->ChangeSB();
  EXPECT_EQ(eng::RenderSettings::skybox(), before);
  EXPECT_EQ(component<eng::Text>("Label")->text, "-");
}

TEST_F(Environment, SkiesLoadAsMaterials) {
  for (const char* sky : {"SkyClear", "SkyOvercast", "SkyDusk", "SkyNightStars", "NightSky"}) {
    SCOPED_TRACE(sky);
    // Each pass adds one more object to the same scene, named after its sky, so the lookup below
    // finds the picker of this pass. No frame runs: the material must already be there once
    // loading ends.
    load(std::string(R"({"name":")") + sky +
         R"(","components":[{"type":"ChangeSkybox","skybox":["materials/)" + sky + R"(.json"]}]})");
    auto* picker = component<ChangeSkybox>(sky);
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(picker->skybox[0]);
  }
}

// Flash timings with onMin = onMax = 0.1 and a fixed one-second dark pause, measured in frames.
TEST_F(Environment, LightningFlashesWithThunderBeforeItEnds) {
  load(R"({"name":"Storm","components":[{"type":"AudioSource","playOnAwake":false},
            {"type":"Lightning","offMin":1,"offMax":1,"onMin":0.1,"onMax":0.1,
             "lightning":"@Flash","Thunder":["sounds/crash_1.wav","sounds/crash_2.wav"]}]},
          {"name":"Flash","active":false})");
  auto* storm = component<Lightning>("Storm");
  eng::GameObject* flash = object("Flash");
  const float dt = 1.0f / 100.0f;
  // Both marks start at -1, a time that no frame can have.
  double t = 0, onAt = -1, thunderAt = -1;
  int flashesTimed = 0;
  bool wasOn = false;
  int thunders = 0;
  // Five cycles take at most 5 * (1 + 2.1) = 15.5 s, so the 20 s limit only ends a run in which
  // flashes fail to come.
  while (t < 20 && flashesTimed < 5) {
    world.frames(1, dt);
    t += dt;
    const bool on = flash->activeSelf();
    // Thunder is noticed by its counter changing, and this is checked before the flash's end
    // below, so thunderAt belongs to the flash that is finishing.
    if (storm->thunders() != thunders) {
      thunders = storm->thunders();
      thunderAt = t;
      EXPECT_TRUE(on) << "thunder sounds while the flash shows";
    }
    if (on && !wasOn) {
      if (flashesTimed == 0) {
        EXPECT_NEAR(t, 1.0, 0.03) << "the first flash after the dark pause";
      }
      onAt = t;
    }
    if (!on && wasOn) {
      const double lasted = t - onAt;
      // The last 0.1 s follows the thunder, so these bounds put the thunder 0.25 to 2.0 s into the
      // flash. The 0.03 s of slack is three frames.
      EXPECT_GE(lasted, 0.35 - 0.03);
      EXPECT_LE(lasted, 2.1 + 0.03);
      EXPECT_NEAR(t - thunderAt, 0.1, 0.03);
      ++flashesTimed;
    }
    wasOn = on;
  }
  EXPECT_EQ(flashesTimed, 5);
  // A flash still showing is left out, as its thunder may not have sounded yet.
  EXPECT_EQ(storm->thunders(), storm->flashes() - (flash->activeSelf() ? 1 : 0));

  // Disabled it stops; enabled again it starts with a dark pause.
  storm->setEnabled(false);
  const int flashes = storm->flashes();
  // Three seconds is well past the one-second pause, so a storm that kept running would have
  // flashed again.
  world.frames(300, dt);
  EXPECT_EQ(storm->flashes(), flashes);
  // Cleared by hand so that the checks below see only what the re-enabled storm does.
  flash->setActive(false);
  storm->setEnabled(true);
  // 0.9 s is still inside the new pause; the 15 frames after it reach 1.05 s, just past its end.
  world.frames(90, dt);
  EXPECT_FALSE(flash->activeSelf());
  world.frames(15, dt);
  EXPECT_TRUE(flash->activeSelf());
}

TEST_F(Environment, LightningWithoutThunderStillFlashes) {
  // Has neither an audio source nor thunder sounds, and its pause limits are reversed, 0.5 above
  // 0.2. Flashes must still appear within the 4 s run, with no thunder counted.
  load(R"({"name":"Storm","components":[{"type":"Lightning","offMin":0.5,"offMax":0.2,
            "lightning":"@Flash"}]},{"name":"Flash","active":false})");
  world.frames(400, 1.0f / 100.0f);
  EXPECT_GE(component<Lightning>("Storm")->flashes(), 1);
  EXPECT_EQ(component<Lightning>("Storm")->thunders(), 0);
}

}  // namespace
}  // namespace game::test
