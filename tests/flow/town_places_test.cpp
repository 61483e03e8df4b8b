// The town's start buttons and its teleporters, in CENA1 as generated: a start button puts the
// player's bus at its place facing along the street, and driving past the far end of the road
// brings it back to the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "game/flow/spawn_choice.h"
#include "tests/support/engine_world.h"

namespace game::test {
namespace {

float yawGap(float a, float b) {
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

TEST(TownPlaces, AStartButtonPlacesTheBusAndTheRoadsEndBringsItBack) {
  support::EngineWorld world("Boot", {.input = true, .audio = true, .randomSeed = 1});
  ASSERT_TRUE(world.engine.loadSceneNow("CENA1"));
  world.frames(10);
  eng::Scene& scene = world.scene();
  eng::GameObject* bus = scene.findByPath("CityBus");
  ASSERT_NE(bus, nullptr);
  auto* choice = scene.findByPath("SpawnChoiceCanvas")->getComponent<EscolhaDeSpawn>();
  ASSERT_NE(choice, nullptr);

  // "Parada Praça": the third button, on its lane's centre line, facing east along the avenue.
  eng::GameObject* praca = scene.findByPath("SpawnChoiceCanvas/Inicio_SaoMartins");
  ASSERT_NE(praca, nullptr);
  praca->getComponent<eng::Button>()->press();
  world.frames(1);
  const eng::Vec3 stop = choice->SpawnSaoMartinss;
  EXPECT_LT(glm::length(bus->transform().position() - stop), 0.5f);
  EXPECT_LT(yawGap(bus->transform().eulerAngles().y, 90.0f), 1.0f);
  world.frames(120);  // it settles on the road where it was put
  EXPECT_LT(glm::length(bus->transform().position() - stop), 1.0f);

  // Past the east end of the highway: back at the terminal's bay.
  eng::GameObject* gate = scene.findByPath("Teleporters/Teleporte_E");
  eng::GameObject* arrival = scene.findByPath("Teleporters/Arrival");
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(arrival, nullptr);
  bus->transform().setPosition(gate->transform().position() + eng::Vec3(0, 1.0f, 0));
  world.frames(5);
  EXPECT_LT(glm::length(bus->transform().position() - arrival->transform().position()), 1.0f);
  EXPECT_LT(yawGap(bus->transform().eulerAngles().y, arrival->transform().eulerAngles().y), 1.0f);
}

}  // namespace
}  // namespace game::test
