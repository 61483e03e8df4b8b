// A minute of the town CENA1 with its traffic and the player's bus parked: the spawners fill
// the budget, no vehicle runs a red light, and the run report has the traffic section.
#include <gtest/gtest.h>

#include "engine/core/run_report.h"
#include "engine/core/scene.h"
#include "game/traffic/options.h"
#include "game/traffic/traffic_stats.h"
#include "tests/support/engine_world.h"

namespace {

TEST(TownTraffic, AMinuteOfCena1) {
  eng::RunReport::reset();
  support::EngineWorld world("Boot", {.input = true, .audio = true, .randomSeed = 1});
  ASSERT_TRUE(world.engine.loadSceneNow("CENA1"));
  world.frames(60 * 60);
  const game::TrafficStats& stats = game::TrafficStats::of(world.scene());
  game::Options* op = world.scene().findObjectOfType<game::Options>();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(stats.spawned, static_cast<int>(op->MaxCars));
  EXPECT_EQ(stats.activeMax, stats.spawned);
  EXPECT_EQ(stats.redLightRuns, 0);
  EXPECT_GT(stats.meanSpeedKmh(), 5);
  const eng::ReportSection report = eng::RunReport::collect();
  const eng::ReportSection::Value* traffic = report.find("traffic");
  ASSERT_NE(traffic, nullptr);
  auto section = std::get<std::shared_ptr<eng::ReportSection>>(*traffic);
  for (const char* key : {"spawned", "activeMax", "aiAiCollisions", "aiPlayerCollisions",
                          "redLightRuns", "stuckOver60s", "meanSpeedKmh", "pointsSkipped"})
    EXPECT_NE(section->find(key), nullptr) << key;
  EXPECT_EQ(section->number("spawned"), stats.spawned);
}

}  // namespace
