// Stops and passengers: the walking order over a waypoint chain, and a whole boarding in a
// small scene (the bus drives into the stop, the walker walks through its seat volume to the
// door volume and gets on, the bus leaves and the stop is gone).
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/key_code.h"
#include "game/bus/passenger_stats.h"
#include "game/bus/passenger_walk.h"
#include "game/bus/stop_passengers.h"
#include "tests/bus/bus_fixture.h"

namespace game::test {
namespace {

TEST(WaypointOrder, PingPongsOrLoopsOverTheChain) {
  struct Case {
    bool restart;
    bool backwards;
    std::vector<int> visits;  // from index 0
  };
  const Case cases[] = {
      {false, false, {1, 2, 2, 1, 0, 0, 1}},  // an end keeps its index and turns back
      {true, false, {1, 2, 0, 1, 2, 0}},
      {false, true, {0, 1, 2, 2, 1}},
      {true, true, {2, 1, 0, 2}},
  };
  for (const Case& c : cases) {
    WaypointStep s{0, c.backwards};
    for (size_t i = 0; i < c.visits.size(); ++i) {
      s = nextWaypoint(s.index, s.backwards, 3, c.restart);
      EXPECT_EQ(s.index, c.visits[i]) << "restart " << c.restart << " step " << i;
    }
  }
}

// Three waypoints 1 m apart along x; the walker starts on the first.
std::string walker(const std::string& extra) {
  return R"({"name":"P0","position":[0,0,0]},{"name":"P1","position":[1,0,0]},
            {"name":"P2","position":[2,0,0]},
            {"name":"Walker","position":[0,0,0],"components":[{"type":"Passageiro",
             "locais":["@P0","@P1","@P2"],"velocidade":30)" +
         extra + "}]}";
}

TEST_F(BusScene, WalkerVisitsTheChainInOrderAndStartsOnAValidIndex) {
  // Every frame at 30 m/s and 60 fps moves 0.5 m: each waypoint is reached in two frames.
  load(walker(R"(,"destinoInicial":5)"));
  world.frames(1);
  auto* w = component<Passageiro>("Walker");
  // Invalid first index: towards 0, on which it stands, so the first frame moves on to 1.
  EXPECT_EQ(w->localAtual(), 1);
  std::vector<int> seen{w->localAtual()};
  for (int i = 0; i < 40 && seen.size() < 5; ++i) {
    world.frames(1);
    if (w->localAtual() != seen.back()) seen.push_back(w->localAtual());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 1, 0, 1}));
}

TEST_F(BusScene, WalkerWithAnEmptyOrUnsetChainStandsStill) {
  load(R"({"name":"Empty","position":[3,0,0],"components":[{"type":"Passageiro"}]},
          {"name":"Unset","position":[4,0,0],"components":[{"type":"Passageiro",
           "locais":["@Gone"],"velocidade":5}]},{"name":"Gone"})");
  world.scene().destroy(object("Gone"));
  world.frames(1);  // the waypoint goes at the end of the frame
  const float x = object("Unset")->transform().position().x;
  world.frames(5);
  EXPECT_FLOAT_EQ(object("Empty")->transform().position().x, 3);
  EXPECT_FLOAT_EQ(object("Unset")->transform().position().x, x);
}

// A stop at the origin (12 m along x), its standing and walking passengers, the walker's chain
// from the kerb (z -3) through a seat volume (z -1.5) to the door (z 0); the door volume
// tagged "Teleporte" travels with the bus.
std::string stopScene() {
  return R"({"name":"Stop","layer":11,"components":[
      {"type":"BoxCollider","isTrigger":true,"size":[12,3,4]},
      {"type":"DestroyPedParado","ToDentro":true,"PassageiroParado":"@Stop/Standing"},
      {"type":"AtivarPassageiro","Passageiro":"@Stop/Walker"}],
     "children":[
      {"name":"Standing","position":[0,0,-3]},
      {"name":"Kerb","position":[0,0,-3]},{"name":"Door","position":[0,0,0]},
      {"name":"Seat","position":[0,0,-1.5],"components":[
        {"type":"BoxCollider","isTrigger":true,"size":[1,2,0.6]},
        {"type":"PassageiroSentado","Passageiro":"@SeatedFigure"}]},
      {"name":"Walker","tag":"Passageiro","active":false,"position":[0,0,-3],"components":[
        {"type":"Rigidbody","isKinematic":true,"useGravity":false},
        {"type":"BoxCollider","isTrigger":true,"center":[0,0.9,0],"size":[0.4,1.7,0.4]},
        {"type":"Passageiro","locais":["@Stop/Kerb","@Stop/Door"],"velocidade":1.5},
        {"type":"DestroyPed"}]}]},
    {"name":"SeatedFigure","active":false},
    {"name":"Bus","tag":"Player","position":[40,0,1.5],"components":[
      {"type":"Rigidbody","useGravity":false},{"type":"BoxCollider","size":[12,2.5,2.5]}],
     "children":[{"name":"DoorVolume","tag":"Teleporte","position":[0,0,-1.6],"components":[
      {"type":"BoxCollider","isTrigger":true,"size":[1.4,2,0.8]}]}]})";
}

TEST_F(BusScene, TheBusAtAStopTakesOnItsPassengerWhoSitsDown) {
  load(stopScene());
  world.frames(2);
  PassengerStats* stats = world.scene().service<PassengerStats>();
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->waiting(), 1);
  EXPECT_TRUE(object("Stop/Standing")->activeSelf());
  EXPECT_FALSE(object("Stop/Walker")->activeSelf());

  moveTo("Bus", 0, 1.5);
  EXPECT_EQ(stats->waiting(), 0);
  EXPECT_FALSE(object("Stop/Standing")->activeSelf());
  ASSERT_TRUE(object("Stop/Walker")->activeSelf());

  eng::LogCapture log;
  world.frames(150);  // 2.5 s: the 3 m walk takes 2 s at 1.5 m/s
  EXPECT_EQ(log.count("Item piked up"), 1);
  EXPECT_EQ(object("Stop/Walker"), nullptr);
  EXPECT_TRUE(object("SeatedFigure")->activeSelf());
  EXPECT_EQ(stats->boarded, 1);
  EXPECT_EQ(stats->seated, 1);
  EXPECT_EQ(stats->stopsServed, 0);

  moveTo("Bus", 40, 1.5);
  EXPECT_EQ(object("Stop"), nullptr);
  EXPECT_EQ(stats->stopsServed, 1);
  EXPECT_TRUE(object("SeatedFigure")->activeSelf()) << "a seat stays occupied";
}

TEST_F(BusScene, TheWalkerWaitsForTheBusToOpenItsDoors) {
  std::string scene = stopScene();
  scene.replace(scene.find(R"({"type":"DestroyPed"})"), 21,
                R"({"type":"DestroyPed"},{"type":"BoardingWait"})");
  scene.replace(scene.find(R"({"type":"BoxCollider","size":[12,2.5,2.5]})"), 42,
                R"({"type":"BoxCollider","size":[12,2.5,2.5]},
                   {"type":"Animator","controller":"animations/bus_doors"},
                   {"type":"AnimacaoPorta"})");
  load(scene);
  world.frames(2);
  moveTo("Bus", 0, 1.5, 120);
  ASSERT_TRUE(object("Stop/Walker")->activeSelf());
  EXPECT_FLOAT_EQ(object("Stop/Walker")->transform().position().z, -3) << "doors closed: waits";
  world.keyboard.press(eng::KeyCode::Alpha1);
  world.frames(150);
  EXPECT_EQ(object("Stop/Walker"), nullptr) << "doors open: walked in";
  EXPECT_EQ(world.scene().service<PassengerStats>()->boarded, 1);
}

TEST_F(BusScene, ABusDrivingThroughRemovesTheStopWithItsWalker) {
  load(stopScene());
  world.frames(2);
  moveTo("Bus", 0, 1.5, 1);
  moveTo("Bus", 40, 1.5, 2);
  EXPECT_EQ(object("Stop"), nullptr);
  EXPECT_EQ(object("Stop/Walker"), nullptr);
  PassengerStats* stats = world.scene().service<PassengerStats>();
  EXPECT_EQ(stats->boarded, 0);
  EXPECT_EQ(stats->seated, 0);
  EXPECT_EQ(stats->stopsServed, 1);
  EXPECT_FALSE(object("SeatedFigure")->activeSelf());
}

}  // namespace
}  // namespace game::test
