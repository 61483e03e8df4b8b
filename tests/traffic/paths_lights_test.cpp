// Paths collect their points depth first, crossings draw their branch, junction controllers
// switch their two groups of signals, and a signal's stop box is on exactly while red.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/physics/box_collider.h"
#include "game/traffic/trx_path.h"
#include "game/traffic/trx_path_crossing.h"
#include "game/traffic/trx_path_point.h"
#include "game/traffic/trx_traffic_light_control.h"
#include "game/traffic/trx_traffic_lights.h"
#include "tests/support/engine_world.h"

namespace {

using game::TRX_Path;
using game::TRX_PathCrossing;
using game::TRX_PathPoint;
using game::TRX_TrafficLightControl;
using game::TRX_TrafficLights;

// Wraps a bare list of objects in a scene document, so the tests can pass only the JSON of the
// objects they need. The checks are EXPECT, so a bad scene marks the test failed but still
// returns; the tests below ignore the returned root and look objects up by path.
eng::GameObject* load(support::EngineWorld& world, const std::string& objects) {
  eng::SceneLoadResult r =
      eng::SceneLoader::loadString(world.scene(), "{\"objects\": [" + objects + "]}", "test");
  EXPECT_TRUE(r.fileRead);
  EXPECT_EQ(r.errorCount, 0);
  return world.scene().root(0);
}

TEST(TrafficPath, CollectsActivePointsDepthFirstAndOwnsThem) {
  support::EngineWorld world;
  // The tree holds two traps: Off carries a point but is inactive, and Group carries no point of
  // its own but has a child that does. The walk has to skip the first and still go down through
  // the second.
  load(world, R"({"name": "Path", "components": [{"type": "TRX_Path"}], "children": [
      {"name": "A", "components": [{"type": "TRX_PathPoint"}], "children": [
        {"name": "A1", "components": [{"type": "TRX_PathPoint"}], "children": [
          {"name": "A1a", "components": [{"type": "TRX_PathPoint"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "TRX_PathPoint"}]}]},
      {"name": "Group", "children": [{"name": "B", "components": [{"type": "TRX_PathPoint"}]}]},
      {"name": "C", "components": [{"type": "TRX_PathPoint"}]}]})");
  world.frames(1);
  TRX_Path* path = world.scene().findByPath("Path")->getComponent<TRX_Path>();
  // Names are joined in list order, so a single string comparison checks the order, the number of
  // points and the absence of Off and Group.
  std::string order;
  for (const auto& p : path->pathPoints) {
    order += p->gameObject()->name() + " ";
    EXPECT_EQ(p->PathParent.get(), path);
  }
  EXPECT_EQ(order, "A A1 A1a B C ");
  // Re-collection each frame picks up a point switched on while running.
  path->UpdateRunTime = true;
  world.scene().findByPath("Path/A/Off")->setActive(true);
  // One frame is enough for the point to appear, because UpdateRunTime was set before the frame
  // ran.
  world.frames(1);
  EXPECT_EQ(path->pointCount(), 6);
  // Off takes its place in the tree instead of going to the end: A, A1 and A1a hold 0 to 2, Off as
  // A's second child gets 3, and B and C move from 3 and 4 to 4 and 5. An index kept from before a
  // re-collection can therefore mean another point afterwards.
  EXPECT_EQ(path->pointAt(3)->gameObject()->name(), "Off");
}

TEST(TrafficPath, CrossingDrawsTheFirstEntryTwiceAsOften) {
  support::EngineWorld world;
  load(world, R"({"name": "P", "components": [{"type": "TRX_Path"}], "children": [
      {"name": "One", "components": [{"type": "TRX_PathPoint"},
        {"type": "TRX_PathCrossing", "Points": ["@P/One#TRX_PathPoint"]}]},
      {"name": "Two", "components": [{"type": "TRX_PathPoint"},
        {"type": "TRX_PathCrossing", "Points": ["@P/One#TRX_PathPoint", "@P/Two#TRX_PathPoint"]}]}]})");
  auto* one = world.scene().findByPath("P/One")->getComponent<TRX_PathCrossing>();
  auto* two = world.scene().findByPath("P/Two")->getComponent<TRX_PathCrossing>();
  // The scene text never sets Crossing on the point; having a TRX_PathCrossing on the same object
  // is enough to turn it on during loading.
  EXPECT_TRUE(world.scene().findByPath("P/One")->getComponent<TRX_PathPoint>()->Crossing);
  // A fixed seed makes the sequence of draws repeatable, so the tolerance below cannot pass on one
  // run and fail on the next.
  eng::Random::seed(7);
  int zeros = 0;
  const int draws = 6000;
  for (int i = 0; i < draws; ++i) {
    EXPECT_EQ(one->GetRandomIndex(), 0);
    const int k = two->GetRandomIndex();
    // ASSERT stops at the first index outside the list, since the share counted below only means
    // something for 0 and 1.
    ASSERT_TRUE(k == 0 || k == 1);
    zeros += k == 0;
  }
  // Two thirds of 6000 is 4000 zeros, and 0.02 allows 120 either way, a little over three standard
  // deviations (about 37 draws each). An even draw would give about 3000, a share of 0.5, and fail
  // clearly.
  EXPECT_NEAR(zeros / double(draws), 2.0 / 3.0, 0.02);
}

TEST(TrafficPath, EmptyCrossingIsReportedAndDrawsNothing) {
  support::EngineWorld world;
  eng::LogCapture log;
  load(world, R"({"name": "P", "components": [{"type": "TRX_Path"}], "children": [
      {"name": "X", "components": [{"type": "TRX_PathPoint"}, {"type": "TRX_PathCrossing"}]}]})");
  // No frame has run yet, so the message comes from loading itself; the capture has to be created
  // before load to see it.
  EXPECT_EQ(log.count("LIST OF CROSSING EMPTY!!!"), 1);
  auto* point = world.scene().findByPath("P/X")->getComponent<TRX_PathPoint>();
  // The crossing component is still linked to the point, so a caller must not take a non-null
  // crossingScript as proof of a branch. An empty list shows as index -1 and as a null
  // usableCrossing.
  EXPECT_EQ(point->crossingScript->GetRandomIndex(), -1);
  EXPECT_EQ(point->usableCrossing(), nullptr);
}

// A junction with one signal in A, one in B, one in both and one in neither.
constexpr const char* kJunction = R"(
  {"name": "J", "components": [{"type": "TRX_TrafficLightControl", "timer": 10,
     "trafficLights_A": ["@J/A#TRX_TrafficLights", "@J/Both#TRX_TrafficLights"],
     "trafficLights_B": ["@J/B#TRX_TrafficLights", "@J/Both#TRX_TrafficLights"]}],
   "children": [
     {"name": "A", "components": [{"type": "BoxCollider"}, {"type": "TRX_TrafficLights",
        "Light_Green": "@J/A/G", "Light_Red": "@J/A/R"}],
      "children": [{"name": "G"}, {"name": "R"}]},
     {"name": "B", "components": [{"type": "BoxCollider"}, {"type": "TRX_TrafficLights"}]},
     {"name": "Both", "components": [{"type": "BoxCollider"}, {"type": "TRX_TrafficLights"}]},
     {"name": "None", "components": [{"type": "BoxCollider"},
        {"type": "TRX_TrafficLights", "isGreen": true}]}]})";

TEST(TrafficLights, GroupsAlternateEveryPhaseAndTheBoxIsOnWhileRed) {
  support::EngineWorld world;
  load(world, kJunction);
  // Looks the signal up again by path at each use, so the checks read its current state and the
  // names stay those of the scene text.
  auto light = [&](const char* name) {
    return world.scene().findByPath(std::string("J/") + name)->getComponent<TRX_TrafficLights>();
  };
  auto boxOn = [&](const char* name) { return light(name)->TrafficCollider->enabled(); };
  // The scene text gives neither a TrafficCollider reference nor a trigger flag, and no frame has
  // run, so both must be in place once loading returns.
  EXPECT_TRUE(light("A")->TrafficCollider->isTrigger());
  world.frames(2);  // the first switch shows the phase: A green
  EXPECT_TRUE(light("A")->isGreen);
  EXPECT_FALSE(boxOn("A"));
  EXPECT_TRUE(world.scene().findByPath("J/A/G")->activeSelf());
  EXPECT_FALSE(world.scene().findByPath("J/A/R")->activeSelf());
  EXPECT_FALSE(light("B")->isGreen);
  EXPECT_TRUE(boxOn("B"));
  EXPECT_FALSE(light("Both")->isGreen);  // B is switched after A
  EXPECT_TRUE(light("None")->isGreen);   // in no group: keeps its authored aspect
  world.frames(9 * 60);                  // 9.03 s: still the first phase
  EXPECT_TRUE(light("A")->isGreen);
  // 2 + 540 + 60 frames make 602, or 10.03 s at 60 frames a second, just past the 10 s phase. The
  // two opening frames keep the check off the exact moment of the switch.
  world.frames(60);  // 10 s: B green
  EXPECT_FALSE(light("A")->isGreen);
  EXPECT_TRUE(boxOn("A"));
  EXPECT_FALSE(world.scene().findByPath("J/A/G")->activeSelf());
  EXPECT_TRUE(world.scene().findByPath("J/A/R")->activeSelf());
  EXPECT_TRUE(light("B")->isGreen);
  EXPECT_FALSE(boxOn("B"));
  // A's group turns red first and B's group green last, so the shared signal follows B in both
  // phases: red in the first, green in this one.
  EXPECT_TRUE(light("Both")->isGreen);
  EXPECT_EQ(world.scene().findByPath("J")->getComponent<TRX_TrafficLightControl>()->index, 1);
  world.frames(10 * 60);  // 20 s: A again
  EXPECT_TRUE(light("A")->isGreen);
  EXPECT_TRUE(light("None")->isGreen);
}

TEST(TrafficLights, ANonPositivePhaseShowsTheFirstPhaseOnce) {
  support::EngineWorld world;
  eng::LogCapture log;
  load(world, R"({"name": "J", "components": [{"type": "TRX_TrafficLightControl", "timer": 0,
      "trafficLights_A": ["@J/A#TRX_TrafficLights"]}],
    "children": [{"name": "A", "components": [{"type": "TRX_TrafficLights"}]}]})");
  // The warning is already logged when load returns, before any frame.
  EXPECT_TRUE(log.containsSubstring("timer must be at least 1 second"));
  // Five seconds of frames give a controller with timer 0 plenty of chances to switch again; A
  // must still be green at the end. The scene sets no trafficLights_B, so the controller also has
  // to cope with a group left out.
  world.frames(5 * 60);
  auto* a = world.scene().findByPath("J/A")->getComponent<TRX_TrafficLights>();
  EXPECT_TRUE(a->isGreen);  // shown once, and a signal without a box switches its lamps only
  EXPECT_EQ(a->TrafficCollider.get(), nullptr);
}

}  // namespace
