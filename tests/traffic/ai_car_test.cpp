// The AI vehicle's path logic (crossing look-ahead and binding, advancing, braking, passed
// points, no usable path), its steering guards, the braking push, and its sensors (red stop
// boxes, traffic on its own and on other paths) on real wheel colliders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/physics/rigidbody.h"
#include "game/enginesound/som_motor_novo.h"
#include "game/traffic/ai_car_controller.h"
#include "game/traffic/traffic_engine_sound.h"
#include "game/traffic/traffic_stats.h"
#include "game/traffic/trx_path.h"
#include "game/traffic/trx_path_crossing.h"
#include "game/traffic/trx_path_point.h"
#include "tests/support/engine_world.h"

namespace {

using game::AICarController;
using game::TRX_Path;
using game::TRX_PathPoint;

void load(support::EngineWorld& world, const std::string& objects) {
  eng::SceneLoadResult r =
      eng::SceneLoader::loadString(world.scene(), "{\"objects\": [" + objects + "]}", "test");
  ASSERT_TRUE(r.fileRead);
  ASSERT_EQ(r.errorCount, 0);
}

// Path P runs north, a point every 10 m. P3 branches onto Q; P4 has a crossing whose three
// entries all go straight on; P5 branches to a point that is on no path (inactive); P6 is a
// crossing with no entries. Q runs east from beside P3.
constexpr const char* kNetwork = R"(
  {"name": "P", "components": [{"type": "TRX_Path"}], "children": [
    {"name": "P0", "components": [{"type": "TRX_PathPoint"}]},
    {"name": "P1", "position": [0, 0, 10], "components": [{"type": "TRX_PathPoint"}]},
    {"name": "P2", "position": [0, 0, 20], "components": [{"type": "TRX_PathPoint", "MaxSpeed": 20}]},
    {"name": "P3", "position": [0, 0, 30], "components": [{"type": "TRX_PathPoint"},
       {"type": "TRX_PathCrossing", "Points": ["@Q/Q0#TRX_PathPoint"]}]},
    {"name": "P4", "position": [0, 0, 40], "components": [{"type": "TRX_PathPoint"},
       {"type": "TRX_PathCrossing", "Points": ["@P/P5#TRX_PathPoint", "@P/P5#TRX_PathPoint",
                                               "@P/P5#TRX_PathPoint"]}]},
    {"name": "P5", "position": [0, 0, 50], "components": [{"type": "TRX_PathPoint"},
       {"type": "TRX_PathCrossing", "Points": ["@Lost/L0#TRX_PathPoint"]}]},
    {"name": "P6", "position": [0, 0, 60], "components": [{"type": "TRX_PathPoint"},
       {"type": "TRX_PathCrossing"}]},
    {"name": "P7", "position": [0, 0, 70], "components": [{"type": "TRX_PathPoint", "BrakeZone": true}]}]},
  {"name": "Q", "components": [{"type": "TRX_Path"}], "children": [
    {"name": "Q0", "position": [10, 0, 30], "components": [{"type": "TRX_PathPoint"}]},
    {"name": "Q1", "position": [20, 0, 30], "components": [{"type": "TRX_PathPoint"}]}]},
  {"name": "Lost", "children": [
    {"name": "L0", "active": false, "components": [{"type": "TRX_PathPoint"}]}]},
  {"name": "Car", "position": [-200, 0, 0], "components": [{"type": "AICarController",
     "MaxSteer": 35, "path": "@P#TRX_Path"}]})";

class CarPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    load(world, kNetwork);
    world.frames(1);  // paths collect their points; the first path run finds point 0
    car = world.scene().findByPath("Car")->getComponent<AICarController>();
    p = world.scene().findByPath("P")->getComponent<TRX_Path>();
    q = world.scene().findByPath("Q")->getComponent<TRX_Path>();
  }
  TRX_PathPoint* point(const char* path) {
    return world.scene().findByPath(path)->getComponent<TRX_PathPoint>();
  }
  // The car stands at (x, z) aiming at point `index` of P, and runs its path logic once.
  void runAt(float x, float z, int index) {
    car->transform().setPosition({x, 0, z});
    if (index >= 0) {
      car->CurrentPoint = index;
      car->pathPoint = p->pointAt(index);
    }
    car->GetPath();
  }
  support::EngineWorld world;
  AICarController* car = nullptr;
  TRX_Path* p = nullptr;
  TRX_Path* q = nullptr;
};

TEST_F(CarPathTest, AFarCarStartsAtThePathsFirstPointANearOneAtTheLastPointInReach) {
  EXPECT_EQ(car->pathPoint.get(), point("P/P0"));  // 200 m from every point
  car->pathPoint = nullptr;
  runAt(0, 14, -1);  // P1 (4 m) and P2 (6 m) are within √60 m: the later one wins
  EXPECT_EQ(car->pathPoint.get(), point("P/P2"));
  EXPECT_EQ(car->CurrentPoint, 2);
}

TEST_F(CarPathTest, ABindingIsTakenByItsOwnDrawWhateverLaterCrossingsDraw) {
  eng::Random::seed(3);
  runAt(0, 9.5f, 1);  // P3 two ahead binds onto Q; P1 is reached
  EXPECT_TRUE(car->inCrossing);
  EXPECT_EQ(car->boundPoint(), point("Q/Q0"));
  EXPECT_EQ(car->CurrentPoint, 2);
  // P4's three same-path entries are two ahead now; its draw must not decide where P3 leads
  // (index 1 or 2 would be past the end of P3's one-entry list).
  for (int i = 0; i < 10; ++i) runAt(0, 19.5f, 2);
  EXPECT_EQ(car->currentCrossing.get(),
            world.scene().findByPath("P/P3")->getComponent<game::TRX_PathCrossing>());
  runAt(0, 29.5f, 3);
  EXPECT_EQ(car->path.get(), q);
  EXPECT_EQ(car->pathPoint.get(), point("Q/Q0"));
  EXPECT_EQ(car->CurrentPoint, 0);
  EXPECT_EQ(car->boundPoint(), nullptr);
}

TEST_F(CarPathTest, ContinuationsOnNoPathAndEmptyCrossingsGoStraightOn) {
  eng::LogCapture log;
  runAt(0, 29.5f, 3);  // P5 (two ahead) leads to an inactive point: straight on, with a warning
  runAt(0, 39.5f, 4);
  runAt(0, 39.5f, 4);
  EXPECT_EQ(log.count("Crossing P/P5: continuation 0 is not a point of an active path; the car "
                      "goes straight on"),
            1);
  EXPECT_FALSE(car->inCrossing);
  runAt(0, 49.5f, 5);
  EXPECT_EQ(car->path.get(), p);
  EXPECT_EQ(car->CurrentPoint, 6);
  runAt(0, 59.5f, 6);  // the empty crossing is a plain point
  EXPECT_EQ(car->CurrentPoint, 7);
}

TEST_F(CarPathTest, LimitsBrakeUntilSlowEnoughAndABrakeZoneHoldsForGood) {
  car->Speed = 30;
  runAt(0, 17, 2);  // within 5 m of the 20 km/h point and too fast
  EXPECT_TRUE(car->Brake);
  EXPECT_EQ(car->CurrentPoint, 2);
  car->Speed = 18;
  runAt(0, 19, 2);
  EXPECT_FALSE(car->Brake);
  EXPECT_EQ(car->CurrentPoint, 3);
  car->Speed = 0;
  for (int i = 0; i < 3; ++i) runAt(0, 70, 7);
  EXPECT_TRUE(car->Brake);
  EXPECT_EQ(car->CurrentPoint, 7);
  runAt(0, 80, 7);  // pushed past it: a brake zone is never taken as passed
  EXPECT_EQ(car->CurrentPoint, 7);
}

TEST_F(CarPathTest, APointLeftBehindIsPassedNotChased) {
  game::TrafficStats& stats = game::TrafficStats::of(world.scene());
  const int before = stats.pointsSkipped;
  runAt(0, 17, 1);  // 7 m beyond P1 along the path, outside its reach
  EXPECT_EQ(car->CurrentPoint, 2);
  EXPECT_EQ(stats.pointsSkipped, before + 1);
  runAt(0, 13, 2);  // 7 m before P2: not passed, not reached
  EXPECT_EQ(car->CurrentPoint, 2);
}

TEST_F(CarPathTest, AfterTheLastPointTheCarHeadsForPointZero) {
  car->Speed = 0;
  TRX_PathPoint* last = point("Q/Q1");
  car->path = q;
  car->pathPoint = last;
  car->CurrentPoint = 1;
  car->transform().setPosition({20, 0, 31});
  car->GetPath();
  EXPECT_EQ(car->CurrentPoint, 0);
  EXPECT_EQ(car->pathPoint.get(), point("Q/Q0"));
}

TEST_F(CarPathTest, WithoutAUsablePathTheCarStandsAndSteersStraight) {
  for (const char* pathRef : {"none", "empty"}) {
    SCOPED_TRACE(pathRef);
    if (std::string(pathRef) == "none") {
      car->path = nullptr;
    } else {
      eng::GameObject* empty = world.scene().createObject("Empty");
      car->path = empty->addComponent<TRX_Path>();
    }
    car->Brake = false;
    car->newSteer = 10;
    car->GetPath();
    car->Steering();
    EXPECT_TRUE(car->Brake);
    EXPECT_EQ(car->pathPoint.get(), nullptr);
    EXPECT_EQ(car->newSteer, 0);
  }
}

TEST_F(CarPathTest, ATargetStraightAboveKeepsTheSteerAngle) {
  car->CurrentPoint = 1;
  car->transform().setPosition({0, 5, 10});  // P1 is straight below
  car->newSteer = 12;
  car->Steering();
  EXPECT_EQ(car->newSteer, 12);
  car->transform().setPosition({-10, 0, 10});  // P1 due east: a right turn at full lock
  car->Steering();
  EXPECT_NEAR(car->newSteer, 35, 0.01);
}

// A body in the air (no gravity, no wheels) braking by its path while moving along z.
TEST(CarMove, TheBrakingPushActsOnlyAgainstForwardMotion) {
  for (const float startVz : {5.0f, -5.0f}) {
    SCOPED_TRACE(startVz);
    support::EngineWorld world;
    load(world, R"({"name": "Car", "components": [{"type": "Rigidbody", "useGravity": false},
                     {"type": "AICarController", "aiType": 1}]})");
    auto* ai = world.scene().findByPath("Car")->getComponent<AICarController>();
    ai->Brake = true;
    ai->rigidbody->setVelocity({0, 0, startVz});
    world.frames(30);
    const float vz = ai->rigidbody->velocity().z;
    if (startVz > 0)
      EXPECT_LT(vz, startVz - 0.5f);  // slowed by the push
    else
      EXPECT_NEAR(vz, startVz, 0.01f);  // never pushed further back
  }
}

// Driving on wheel colliders: a straight path north on a flat ground, the small car template.
std::string straightRoad(const std::string& extra) {
  std::string points;
  for (int i = 0; i <= 12; ++i)
    points += std::string(i ? "," : "") + R"({"name": "N)" + std::to_string(i) +
              R"(", "position": [0, 0, )" + std::to_string(i * 15) +
              R"(], "components": [{"type": "TRX_PathPoint"}]})";
  return R"({"name": "Ground", "tag": "Asphalt", "position": [0, -0.5, 100], "scale": [60, 1, 400],
             "components": [{"type": "BoxCollider"}]},
            {"name": "North", "components": [{"type": "TRX_Path"}], "children": [)" +
         points + "]}," + extra;
}

eng::GameObject* spawnCar(support::EngineWorld& world, const char* pathName, float z) {
  auto t = eng::Resources::load<eng::Template>("Templates/TrafficCarSmall");
  eng::GameObject* car = eng::instantiate(*t, {0, 0.75f, z}, eng::Quat(1, 0, 0, 0));
  car->getComponent<AICarController>()->path =
      world.scene().findByPath(pathName)->getComponent<TRX_Path>();
  return car;
}

TEST(CarSensors, ARedStopBoxHoldsTheCarsItIsFor) {
  const struct {
    const char* name;
    const char* only;  // OnlyFor_NotNecessary
    bool stops;
  } cases[] = {{"every car", "null", true},
               {"this path", "\"@North#TRX_Path\"", true},
               {"another path", "\"@Other#TRX_Path\"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::EngineWorld world;
    load(world, straightRoad(std::string(R"({"name": "Other", "components": [{"type": "TRX_Path"}]},
        {"name": "Signal", "layer": 10, "position": [0, 0, 80], "components": [
          {"type": "BoxCollider", "center": [0, 1, 0], "size": [3.2, 2, 0.5]},
          {"type": "TRX_TrafficLights", "OnlyFor_NotNecessary": )") +
                             c.only + "}]}"));
    world.frames(1);
    eng::GameObject* car = spawnCar(world, "North", 5);
    world.frames(25 * 60);
    const float front = car->transform().position().z + 1.8f;
    if (c.stops) {
      EXPECT_LT(front, 80);
      EXPECT_GT(front, 72);  // it drove up to the line
      EXPECT_LT(car->getComponent<AICarController>()->Speed, 1);
    } else {
      EXPECT_GT(front, 100);
    }
    EXPECT_EQ(game::TrafficStats::of(world.scene()).redLightRuns, c.stops ? 0 : 1);
  }
}

TEST(CarSensors, TrafficCountsOnTheOwnPathAndOnDetectedPaths) {
  const struct {
    const char* name;
    const char* standingPath;
    const char* detects;  // pathsDetect of North
    bool collides;
  } cases[] = {{"same path", "North", "[]", false},
               {"other path, not detected", "Side", "[]", true},
               {"other path, detected", "Side", "[\"@Side#TRX_Path\"]", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::EngineWorld world;
    load(world, straightRoad(R"({"name": "Side", "components": [{"type": "TRX_Path"}], "children": [
        {"name": "S0", "position": [0, 0, 60], "components": [{"type": "TRX_PathPoint", "BrakeZone": true}]}]})"));
    world.frames(1);
    world.scene().findByPath("North")->getComponent<TRX_Path>()->pathsDetect.clear();
    if (std::string(c.detects) != "[]")
      world.scene().findByPath("North")->getComponent<TRX_Path>()->pathsDetect.push_back(
          world.scene().findByPath("Side")->getComponent<TRX_Path>());
    // The standing car: held by a brake zone under it (its own path's, or Side's one point).
    eng::GameObject* standing = spawnCar(world, c.standingPath, 60);
    if (std::string(c.standingPath) == "North") {
      auto* ai = standing->getComponent<AICarController>();
      ai->path->pointAt(4)->BrakeZone = true;  // N4 at 60 m
    }
    world.frames(30);
    eng::GameObject* moving = spawnCar(world, "North", 5);
    world.frames(25 * 60);
    const game::TrafficStats& stats = game::TrafficStats::of(world.scene());
    EXPECT_EQ(stats.aiAiCollisions > 0, c.collides);
    if (!c.collides) {
      EXPECT_LT(moving->transform().position().z, standing->transform().position().z - 3.5f);
    }
  }
}

TEST(CarSensors, ThePlayersBusParkedAheadIsSeen) {
  // The city bus as the player's vehicle, parked across nothing but the lane: the car stops
  // behind it without touching it.
  support::EngineWorld world;
  load(world, straightRoad(R"({"name": "Marker"})"));
  world.frames(1);
  auto bus = eng::Resources::load<eng::Template>("Templates/CityBus");
  ASSERT_NE(bus, nullptr);
  eng::GameObject* parked = eng::instantiate(*bus, {0, 0.3f, 80}, eng::Quat(1, 0, 0, 0));
  ASSERT_NE(parked, nullptr);
  world.frames(60);
  eng::GameObject* car = spawnCar(world, "North", 5);
  world.frames(25 * 60);
  const game::TrafficStats& stats = game::TrafficStats::of(world.scene());
  EXPECT_EQ(stats.aiPlayerCollisions, 0);
  EXPECT_LT(car->transform().position().z, parked->transform().position().z - 7.0f);
  EXPECT_GT(car->transform().position().z, 40.0f) << "it drove up behind the bus";
}

TEST(CarMove, ACarDoesNotSpeedUpPastTheLimitOfThePointAhead) {
  // Every point of the road limits to 20 km/h: the car coasts at about that speed instead of
  // accelerating to its own top speed between the points.
  support::EngineWorld world;
  load(world, straightRoad(R"({"name": "Marker"})"));
  world.frames(1);
  TRX_Path* north = world.scene().findByPath("North")->getComponent<TRX_Path>();
  for (int i = 0; i < north->pointCount(); ++i) north->pointAt(i)->MaxSpeed = 20;
  eng::GameObject* car = spawnCar(world, "North", 5);
  auto* ai = car->getComponent<AICarController>();
  int fastest = 0;
  for (int f = 0; f < 12 * 60; ++f) {
    world.frames(1);
    fastest = std::max(fastest, ai->Speed);
  }
  EXPECT_GE(fastest, 15);
  EXPECT_LE(fastest, 24);
}

TEST(CarSensors, ACarTouchingAVehicleAheadHoldsAndBacksOffWhenWedged) {
  // A car on a path the moving one does not detect stands across its way: the rays do not
  // count it, the first touch does. The moving car stops pushing, and after a while against
  // it backs off (there is room behind), instead of shoving it down the road.
  support::EngineWorld world;
  load(world, straightRoad(R"({"name": "Side", "components": [{"type": "TRX_Path"}], "children": [
      {"name": "S0", "position": [0, 0, 60], "components": [{"type": "TRX_PathPoint", "BrakeZone": true}]}]})"));
  world.frames(1);
  world.scene().findByPath("North")->getComponent<TRX_Path>()->pathsDetect.clear();
  eng::GameObject* standing = spawnCar(world, "Side", 60);
  world.frames(30);
  eng::GameObject* moving = spawnCar(world, "North", 5);
  auto* ai = moving->getComponent<AICarController>();
  const game::TrafficStats& stats = game::TrafficStats::of(world.scene());
  int f = 0;
  for (; f < 20 * 60 && stats.aiAiCollisions == 0; ++f) world.frames(1);
  ASSERT_GT(stats.aiAiCollisions, 0) << "it did touch";
  world.frames(60);  // the knock of the first touch settles
  const float afterKnock = standing->transform().position().z;
  bool backedOff = false;
  for (f = 0; f < 20 * 60; ++f) {
    world.frames(1);
    backedOff = backedOff || ai->backingOff();
  }
  EXPECT_TRUE(backedOff);
  // Each new approach after backing off nudges it a little; a car driving on into it shoves
  // it more than 10 m in this time.
  EXPECT_NEAR(standing->transform().position().z, afterKnock, 3.0f) << "not pushed along";
}

TEST(CarSound, TheEngineSoundFollowsTheCarsSpeedThroughItsVirtualGears) {
  support::EngineWorld world;
  load(world, straightRoad(R"({"name": "Marker"})"));
  world.frames(1);
  eng::GameObject* car = spawnCar(world, "North", 5);
  eng::GameObject* soundObject = car->find("EngineSound");
  ASSERT_NE(soundObject, nullptr);
  auto* sound = soundObject->getComponent<game::TrafficEngineSound>();
  ASSERT_NE(sound, nullptr);
  auto* mixer = sound->getComponent<game::SomMotorNovo>();
  ASSERT_NE(mixer, nullptr);
  // Standstill idles; the rpm climbs through a gear and drops after the change up.
  EXPECT_EQ(sound->engineRPM(0), sound->idleRPM);
  const float span = sound->gearSpanKmh;
  EXPECT_LT(sound->engineRPM(0.2f * span), sound->engineRPM(0.9f * span));
  EXPECT_GT(sound->engineRPM(0.99f * span), sound->engineRPM(1.01f * span));
  EXPECT_LE(sound->engineRPM(1000), sound->shiftRPM);
  world.frames(4 * 60);  // pulling away
  EXPECT_TRUE(mixer->gasPedalPressing);
  EXPECT_GT(mixer->engineCurrentRPM, sound->idleRPM);
  EXPECT_FLOAT_EQ(mixer->carCurrentSpeed,
                  static_cast<float>(car->getComponent<AICarController>()->Speed));
}

}  // namespace
