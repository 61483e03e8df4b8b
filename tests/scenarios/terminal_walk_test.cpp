// Out of the bus and back in CENA1 (assets/input/terminal_walk.json): in the terminal bay the
// driver gets out with the enter/exit key, walks 10 m along the platform, walks back, gets in
// again and drives off. The walker must be set down on the platform beside the front door
// (not left in the air), stay on the ground while it walks, and the player's mode must read
// driving, walking, driving. Traffic is switched off: this is about the player.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/app/input_module.h"
#include "engine/audio/audio_backend_factory.h"
#include "engine/audio/audio_module.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"
#include "game/player/player_telemetry.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/support/game_types.h"

namespace {

using eng::Vec3;
namespace math = eng::math;

// Height of the walker's feet above the first ground below them (the walker's own capsule and
// trigger volumes do not count).
float heightAboveGround(const eng::GameObject& walker) {
  const Vec3 feet = walker.transform().position();
  std::vector<eng::RaycastHit> hits;
  eng::Physics::raycastAll(feet + Vec3(0, 1, 0), Vec3(0, -1, 0), hits, 20,
                           eng::Physics::kDefaultRaycastLayers,
                           eng::QueryTriggerInteraction::Ignore);
  float best = 1e9f;
  for (const eng::RaycastHit& h : hits)
    if (h.collider && h.collider->gameObject() != &walker)
      best = std::min(best, feet.y - h.point.y);
  return best;
}

TEST(TerminalWalk, DriverGetsOutWalksThePlatformAndDrivesOff) {
  support::registerGameTypes();
  eng::Engine engine;
  eng::InputModule input;
  eng::PhysicsModule physics;
  eng::AudioModule audio{eng::createAudioBackend(eng::AudioBackendChoice::Null)};
  engine.addModule(&input);
  engine.addModule(&physics);
  engine.addModule(&audio);
  ASSERT_TRUE(engine.loadSceneNow(std::string(BUS_SOURCE_DIR) + "/assets/scenes/CENA1.json"));
  eng::Scene& scene = *engine.activeScene();
  if (eng::GameObject* traffic = scene.findByPath("Traffic")) traffic->setActive(false);
  eng::GameObject* bus = scene.findByPath("CityBus");
  eng::GameObject* walker = scene.findByPath("Player");
  ASSERT_NE(bus, nullptr);
  ASSERT_NE(walker, nullptr);
  auto* vehicle = bus->getComponent<game::KoVehicleController>();
  eng::ScriptedInputBackend script;
  ASSERT_TRUE(script.loadFile(std::string(BUS_SOURCE_DIR) + "/assets/input/terminal_walk.json"));
  eng::Input::setBackend(&script);

  game::PlayerTelemetry telemetry;
  std::vector<game::PlayerMode> modes;
  ASSERT_FALSE(vehicle->doorPosition.empty());
  Vec3 exitPoint(0), doorAtExit(0), busAtReentry(0);
  float farthest = 0, highestAfterLanding = -1e9f, exitHeight = 1e9f;
  double exitTime = -1;
  const float dt = 1 / 60.0f;
  for (int frame = 0; frame < 18 * 60; ++frame) {
    engine.frame(dt);
    const game::PlayerMode mode = telemetry.mode(&scene);
    if (modes.empty() || modes.back() != mode) {
      modes.push_back(mode);
      if (mode == game::PlayerMode::Walking) {
        exitPoint = walker->transform().position();
        doorAtExit = vehicle->doorPosition[0]->transform().position();
        exitTime = eng::Time::time();
        exitHeight = heightAboveGround(*walker);
      }
      if (mode == game::PlayerMode::Driving && modes.size() > 1)
        busAtReentry = bus->transform().position();
    }
    if (mode == game::PlayerMode::Walking) {
      farthest = std::max(farthest, math::magnitude(walker->transform().position() - exitPoint));
      if (eng::Time::time() > exitTime + 0.3)
        highestAfterLanding = std::max(highestAfterLanding, heightAboveGround(*walker));
    }
  }
  eng::Input::setBackend(nullptr);
  const std::vector<game::PlayerMode> expected = {
      game::PlayerMode::Driving, game::PlayerMode::Walking, game::PlayerMode::Driving};
  ASSERT_EQ(modes, expected);
  // Beside the front door on the platform, feet on the ground from the start.
  EXPECT_LT(std::hypot(exitPoint.x - doorAtExit.x, exitPoint.z - doorAtExit.z), 0.5f);
  EXPECT_LT(exitHeight, 0.05f) << "set down in the air";
  EXPECT_LT(highestAfterLanding, 0.3f) << "the walker left the ground while walking";
  EXPECT_GT(farthest, 9.5f) << "the walk along the platform fell short";
  EXPECT_EQ(vehicle->_vehicleState, game::KoVehicleController::isPlayer);
  EXPECT_GT(math::magnitude(bus->transform().position() - busAtReentry), 10)
      << "the bus did not drive off";
  engine.shutdown();
}

}  // namespace
