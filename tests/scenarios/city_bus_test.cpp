// The city bus as a player meets it: it pulls away, reaches its top speed, stops from 50 km/h
// in a bus's distance, and stays on its wheels in a tight turn. Driven by keys on the test
// track, headless, with the real physics.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/app/input_module.h"
#include "engine/audio/audio_backend_factory.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/onscreen_controls.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/support/game_types.h"

namespace {

class CityBus : public ::testing::Test {
 protected:
  void SetUp() override {
    support::registerGameTypes();
    engine.addModule(&input);
    engine.addModule(&physics);
    engine.addModule(&audio);
    // The test track with the city bus in place of its own test vehicle.
    std::ifstream in(std::string(BUS_SOURCE_DIR) + "/assets/scenes/TestTrack.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    replaceAll(scene, "Templates/TestVehicle", "Templates/CityBus");
    replaceAll(scene, "\"TestVehicle\"", "\"CityBus\"");
    // One file per process: ctest runs this fixture's tests side by side.
    std::string file = ::testing::TempDir() + "CityBusTrack_" + std::to_string(getpid()) + ".json";
    std::ofstream(file) << scene;
    ASSERT_TRUE(engine.loadSceneNow(file));
    auto* controller = engine.activeScene()->findObjectOfType<game::KoSceneController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->startingVehicleName, "CityBus");
    eng::GameObject* bus = engine.activeScene()->findByPath("CityBus");
    ASSERT_NE(bus, nullptr);
    vehicle = bus->getComponent<game::KoVehicleController>();
    ASSERT_NE(vehicle, nullptr);
    run(1.0f);  // settle on the suspension
  }
  void TearDown() override {
    eng::Input::releaseAll();
    engine.shutdown();
  }
  void key(const char* name, bool down) {
    if (down)
      eng::OnScreenControls::pressKey(name);
    else
      eng::OnScreenControls::releaseKey(name);
  }
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
      engine.frame(1 / 60.0f);
      maxRoll = std::max(maxRoll, std::abs(signedAngle(vehicle->transform().eulerAngles().z)));
    }
  }
  // Runs until the condition holds; returns the seconds it took (or `limit`).
  template <class Fn>
  float until(Fn done, float limit) {
    float t = 0;
    while (t < limit && !done()) {
      run(1 / 60.0f);
      t += 1 / 60.0f;
    }
    return t;
  }
  static float signedAngle(float a) { return a > 180 ? a - 360 : a; }
  static void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
      s.replace(at, from.size(), to);
  }

  eng::Engine engine;
  eng::InputModule input;
  eng::PhysicsModule physics;
  eng::AudioModule audio{eng::createAudioBackend(eng::AudioBackendChoice::Null)};
  game::KoVehicleController* vehicle = nullptr;
  float maxRoll = 0;
};

TEST_F(CityBus, PullsAwayReachesTopSpeedAndStopsLikeABus) {
  ASSERT_EQ(vehicle->_vehicleState, game::KoVehicleController::isPlayer);
  key("W", true);
  float toFifty = until([&] { return vehicle->KMh >= 50; }, 40);
  EXPECT_GE(toFifty, 12.0f);
  EXPECT_LE(toFifty, 20.0f);
  run(30);
  EXPECT_GE(vehicle->KMh, 80.0f);
  EXPECT_LE(vehicle->KMh, 100.0f);
  EXPECT_GE(vehicle->currentGear, 5) << "an automatic of about six gears";

  // Back down to 50 km/h, then the brake pedal.
  key("W", false);
  until([&] { return vehicle->KMh <= 50; }, 60);
  float start = vehicle->transform().position().z;
  key("S", true);
  until([&] { return vehicle->KMh < 0.5f; }, 20);
  key("S", false);
  float distance = vehicle->transform().position().z - start;
  EXPECT_GE(distance, 15.0f);
  EXPECT_LE(distance, 25.0f);
  EXPECT_LT(maxRoll, 5.0f);
}

TEST_F(CityBus, DoesNotTipInAThirtyKilometreTurnAtFullLock) {
  key("W", true);
  until([&] { return vehicle->KMh >= 30; }, 30);
  key("D", true);  // full lock; the throttle holds about 30 km/h
  for (int i = 0; i < 12 * 4; ++i) {
    key("W", vehicle->KMh < 30);
    run(0.25f);
  }
  EXPECT_GT(vehicle->_steeringWheel.maxAngle, 30.0f);
  EXPECT_LT(maxRoll, 10.0f);
  EXPECT_EQ(vehicle->groundedWheels, 4);
  EXPECT_NEAR(vehicle->KMh, 30, 8);
  EXPECT_LT(std::abs(signedAngle(vehicle->transform().eulerAngles().x)), 5.0f);
}

// What the driver hears: the engine loop sounds and rises with the speed within a gear; the
// horn sounds its whole clip once per press and the request then clears itself.
TEST_F(CityBus, EngineRisesWithTheRevsAndTheHornSoundsOnce) {
  eng::AudioSource* engineSound = vehicle->sounds().engine();
  ASSERT_NE(engineSound, nullptr);
  EXPECT_TRUE(engineSound->isPlaying());
  run(2);  // idle: the engine started by itself
  ASSERT_TRUE(vehicle->theEngineIsRunning);
  const float idlePitch = engineSound->pitch;
  EXPECT_GT(engineSound->volume, 0.2f);
  key("W", true);
  until([&] { return vehicle->currentGear == 1 && vehicle->KMh > 12; }, 20);
  EXPECT_GT(engineSound->pitch, idlePitch) << "revs rise with the speed in first gear";
  EXPECT_GT(engineSound->volume, 0.8f) << "full throttle is loud";
  key("W", false);

  eng::AudioSource* horn = vehicle->sounds().horn();
  ASSERT_NE(horn, nullptr);
  key("B", true);
  run(0.1f);
  key("B", false);
  EXPECT_TRUE(horn->isPlaying());
  EXPECT_TRUE(vehicle->hornIsOn);
  run(vehicle->_sounds.hornSound->length() + 0.2f);
  EXPECT_FALSE(vehicle->hornIsOn) << "the request clears one clip length after the horn starts";
}

// A spawner instantiates a vehicle and then places it; frames without a physics step (the
// first one) must not put the interpolated pose of the old place back.
TEST_F(CityBus, AnInstantiatedBusPlacedBeforeItsFirstStepStartsWhereItWasPut) {
  eng::GameObject* bus = eng::instantiate("Templates/CityBus");
  ASSERT_NE(bus, nullptr);
  bus->setName("Second");
  bus->transform().setPosition(eng::Vec3(20, 0.2f, 60));
  engine.frame(0.01f);  // no physics step in this frame
  engine.frame(0.02f);
  eng::Vec3 p = bus->transform().position();
  EXPECT_NEAR(p.x, 20, 0.05);
  EXPECT_NEAR(p.z, 60, 0.05);
  EXPECT_NEAR(bus->getComponent<eng::Rigidbody>()->position().z, 60, 0.05);
}

}  // namespace
