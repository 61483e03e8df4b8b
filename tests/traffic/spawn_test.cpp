// Spawners: the distance band, the scene's budget (vehicles ever spawned), the occupied spawn
// box, and what a misconfigured spawner does (no Options, no usable template, no player yet).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "game/traffic/ai_car_controller.h"
#include "game/traffic/options.h"
#include "game/traffic/spawn_cars.h"
#include "game/traffic/traffic_stats.h"
#include "game/traffic/trx_path.h"
#include "tests/support/engine_world.h"

namespace {

using game::SpawnCars;

// A spawner at the origin on path P, the player `playerZ` metres north, and `extra` objects.
SpawnCars* setUp(support::EngineWorld& world, float playerZ, const std::string& cars,
                 const std::string& extra = R"({"name": "Options", "components": [
                     {"type": "Options", "MaxCars": 2}]},)") {
  // `extra` is pasted in front of the player object, so it must be empty or end with a comma to
  // keep the JSON valid. `cars` goes in as a complete JSON array for the same reason.
  const std::string text = "{\"objects\": [" + extra + R"(
    {"name": "Player", "tag": "Player", "position": [0, 0.75, )" +
                           std::to_string(playerZ) + R"(]},
    {"name": "P", "components": [{"type": "TRX_Path"}], "children": [
      {"name": "P0", "components": [{"type": "TRX_PathPoint"}]}]},
    {"name": "Spawn", "tag": "SpawnAI", "position": [0, 0.75, 0], "components": [
      {"type": "BoxCollider", "size": [2, 2, 6]},
      {"type": "SpawnCars", "Cars": )" +
                           cars + R"(, "Path": "@P#TRX_Path"}]}]})";
  // Any error the loader counts, such as a malformed piece passed in by a test, shows up here and
  // not later as a puzzling refusal to spawn.
  eng::SceneLoadResult r = eng::SceneLoader::loadString(world.scene(), text, "test");
  EXPECT_EQ(r.errorCount, 0);
  return world.scene().findByPath("Spawn")->getComponent<SpawnCars>();
}

constexpr const char* kCar = R"(["Templates/TrafficCar"])";

TEST(TrafficSpawn, TheBandDecidesWhetherTheAttemptSpawns) {
  // 4 m is too near, 25 m lies inside the band and 3700 m is too far. The values sit on both sides
  // of the limits without fixing where those limits are.
  const struct {
    float playerZ;
    bool spawns;  // on every attempt
  } cases[] = {{4, false}, {25, true}, {3700, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.playerZ);
    support::EngineWorld world;
    SpawnCars* s = setUp(world, c.playerZ, kCar);
    // Twelve attempts check that distance alone settles the result; an outcome left partly to
    // chance would be likely to differ on one of them.
    for (int i = 0; i < 12; ++i) {
      eng::GameObject* car = s->trySpawn();
      EXPECT_EQ(car != nullptr, c.spawns);
      if (car) world.scene().destroy(car);
      // Each attempt must start from the same state. The box is marked free, and the list of cars
      // is emptied because destroyed vehicles still use up the budget: with MaxCars at 2, the
      // third attempt at 25 m would otherwise be refused.
      s->CarInPosition = false;
      world.scene().findByPath("Options")->getComponent<game::Options>()->Cars.clear();
    }
  }
}

TEST(TrafficSpawn, TheBudgetCountsEveryVehicleEverSpawnedAndAnOccupiedBoxWaits) {
  support::EngineWorld world;
  SpawnCars* s = setUp(world, 25, kCar);
  game::Options* op = world.scene().findByPath("Options")->getComponent<game::Options>();
  eng::GameObject* first = s->trySpawn();
  ASSERT_NE(first, nullptr);
  // The new vehicle is given the spawner's own path, the one named in the scene text.
  EXPECT_EQ(first->getComponent<game::AICarController>()->path.get(),
            world.scene().findByPath("P")->getComponent<game::TRX_Path>());
  // The flag is set by hand, so the test needs no vehicle physically standing in the box. One of
  // two places in the budget is still free, so the refusal can only come from the box.
  s->CarInPosition = true;
  EXPECT_EQ(s->trySpawn(), nullptr);
  s->CarInPosition = false;
  // Success here also shows that the blocked attempt used up nothing from the budget.
  ASSERT_NE(s->trySpawn(), nullptr);
  EXPECT_EQ(op->Cars.size(), 2u);
  world.scene().destroy(first);
  // A frame passes after the destroy, so the refusal that follows cannot be put down to a vehicle
  // still waiting to be removed.
  world.frames(1);
  EXPECT_EQ(s->trySpawn(), nullptr);  // destroyed vehicles still count
  // Four attempts were made but two spawned, so refused attempts are not counted.
  EXPECT_EQ(game::TrafficStats::of(world.scene()).spawned, 2);
}

TEST(TrafficSpawn, AMisconfiguredSpawnerWarnsOnceAndSpawnsNothing) {
  const struct {
    const char* name;
    std::string cars;
    std::string extra;
    const char* message;
  } cases[] = {
      {"no Options", kCar, "", "the scene has no Options object; nothing is spawned"},
      {"no templates", "[]", R"({"name": "Options", "components": [{"type": "Options"}]},)",
       "no vehicle templates in Cars; nothing is spawned"},
      {"not an AI vehicle", R"(["Templates/TestVehicle"])",
       R"({"name": "Options", "components": [{"type": "Options"}]},)",
       "vehicle template Templates/TestVehicle has no AICarController; it is not spawned"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::EngineWorld world;
    // Created before the scene is loaded, so a warning given during loading would count towards
    // the single one allowed below.
    eng::LogCapture log;
    SpawnCars* s = setUp(world, 25, c.cars, c.extra);
    // Three refusals against one expected message show that the spawner remembers having warned.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s->trySpawn(), nullptr);
    EXPECT_EQ(log.count("SpawnCars Spawn: " + std::string(c.message)), 1);
    world.frames(2);  // a refused template's copy is gone
    std::vector<game::AICarController*> cars;
    world.scene().findObjectsOfType(cars, true);
    EXPECT_TRUE(cars.empty());
  }
}

TEST(TrafficSpawn, APlayerThatAppearsLaterIsFound) {
  support::EngineWorld world;
  SpawnCars* s = setUp(world, 25, kCar);
  eng::GameObject* player = world.scene().findByPath("Player");
  player->setActive(false);
  // Clearing the reference by hand makes the spawner search again; one found during loading would
  // hide the case under test.
  s->playerT = nullptr;
  // A failed search must not be remembered as final: the same spawner has to succeed two lines
  // later, once the player is active.
  EXPECT_EQ(s->trySpawn(), nullptr);
  player->setActive(true);
  EXPECT_NE(s->trySpawn(), nullptr);
}

TEST(TrafficOptions, TheFrameRateReadsZeroBeforeAnyTimeHasPassed) {
  support::EngineWorld world;
  eng::GameObject* o = world.scene().createObject("Options");
  auto* op = o->addComponent<game::Options>();
  // Called directly, before any frame, so no time has passed and an average of frames over time
  // would have nothing to divide by. The result must be 0.
  op->update();
  EXPECT_EQ(op->avgFrameRate, 0);
  world.frames(120);
  // 120 frames at 60 a second cover two seconds, so the average should come out at 60, give or
  // take 1.
  EXPECT_NEAR(op->avgFrameRate, 60, 1);
}

}  // namespace
