// Values a careless level designer or a diverging step can produce: they are refused at load
// with one message each (the default kept), never turn a body's state into NaN, and a body
// that leaves the world is put back, once reported.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace eng::test {
namespace {

// False for NaN as well as for either infinity, in any one component.
bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class HostileValues : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCoreTypes();
    registerPhysicsTypes();
    engine.addModule(&physics);
    scene = &engine.newScene("Hostile");
  }
  void TearDown() override { engine.shutdown(); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(0.02f);
  }
  // It has no Rigidbody, so it is static geometry: what the bodies rest on and what the world
  // bounds are built from.
  GameObject* staticBox(const std::string& name, Vec3 position, Vec3 size) {
    GameObject* o = scene->createObject(name);
    o->transform().setPosition(position);
    o->transform().setLocalScale(size);
    o->addComponent<BoxCollider>();
    o->setTag("Asphalt");
    return o;
  }

  PhysicsModule physics;  // outlives the engine
  Engine engine;
  Scene* scene = nullptr;
  // Created with the fixture, so it is in place before SetUp runs and before a test loads its
  // scene.
  LogCapture log;
};

TEST_F(HostileValues, ExtremeFieldsAreRefusedAtLoadAndTheBodyStaysFinite) {
  // A refused field doesn't stop the load: the object and its components are still created, which
  // the checks on the crate below rely on.
  auto r = SceneLoader::loadString(*scene, R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "scale": [50, 1, 50],
     "components": [{"type": "BoxCollider"}]},
    {"name": "Crate", "position": [0, 2, 0], "scale": [-1, -1, -1],
     "components": [{"type": "BoxCollider", "size": [1e9, 1e9, 1e9]},
                    {"type": "Rigidbody", "mass": 3e38, "drag": -1, "interpolation": 1000}]}]})",
                                   "hostile.json");
  // Matched with the way numbers are printed, which differs between fields: the size appears as
  // 1000000000.0, the mass as 3e+38. A change to the message format must be made here too.
  const char* expected[] = {
      R"(Scene file "hostile.json": object "Crate": field "scale": expected [x, y, z] or a number, each above 0 and at most 100000; the default is kept)",
      R"(Scene file "hostile.json": object "Crate": field "BoxCollider.size": expected numbers from 0 to 100000, got [1000000000.0,1000000000.0,1000000000.0]; the default is kept)",
      R"(Scene file "hostile.json": object "Crate": field "Rigidbody.mass": expected a number from 1e-07 to 1e+09, got 3e+38; the default is kept)",
      R"(Scene file "hostile.json": object "Crate": field "Rigidbody.drag": expected a number from 0 to 1e+06, got -1; the default is kept)",
      R"(Scene file "hostile.json": object "Crate": field "Rigidbody.interpolation": expected a number from 0 to 2, got 1000; the default is kept)",
  };
  // One error for each of the five bad fields, so a second message about the same field would
  // fail.
  EXPECT_EQ(r.errorCount, 5);
  for (const char* m : expected) EXPECT_TRUE(log.contains(m)) << m;
  GameObject* crate = scene->findByPath("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->transform().localScale(), Vec3(1));
  auto* rb = crate->getComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(rb->mass(), 1.0f);
  EXPECT_EQ(rb->interpolation(), RigidbodyInterpolation::None);
  frames(100);
  // With the default scale and size the crate is a 1 m cube, so it rests half a metre above the
  // ground's top at y = 0.
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "rests on the ground";
}

TEST_F(HostileValues, ADivergingStepPutsTheBodyBackAtRest) {
  staticBox("Ground", Vec3(0, -0.5f, 0), Vec3(50, 1, 50));
  GameObject* crate = scene->createObject("Crate");
  crate->transform().setPosition(Vec3(0, 0.5f, 0));
  auto* rb = crate->addComponent<Rigidbody>();
  crate->addComponent<BoxCollider>();
  frames(5);
  // Drops what was logged while settling, so that the count below covers just the forced steps.
  log.clear();
  for (int i = 0; i < 20; ++i) {
    rb->addForce(Vec3(3e38f, 3e38f, 0), ForceMode::VelocityChange);
    // One push of 3e38 still fits in a float, whose largest value is about 3.4e38. The second
    // takes the sum to 6e38, which overflows to infinity.
    rb->addForce(Vec3(3e38f, 3e38f, 0), ForceMode::VelocityChange);
    frames(1);
    ASSERT_TRUE(finite(crate->transform().position())) << "frame " << i;
    ASSERT_TRUE(finite(rb->velocity())) << "frame " << i;
  }
  int reports = 0;
  for (const auto& e : log.entries())
    reports += e.message.find("its motion became invalid") != std::string::npos;
  // The body is driven to overflow in 20 frames, yet the message may appear once.
  EXPECT_EQ(reports, 1) << "one message per body";
}

// The bounds are the static geometry widened by 200 m (2 000 m upwards). A plain body goes back
// to where it started; a vehicle (a body with wheels) to the nearest road, as high above it as
// it started above its own.
TEST_F(HostileValues, BodiesThatLeaveTheWorldAreReportedOnceAndPutBack) {
  staticBox("RoadA", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  staticBox("RoadB", Vec3(150, -0.5f, 0), Vec3(20, 1, 20));
  GameObject* crate = scene->createObject("Crate");
  crate->transform().setPosition(Vec3(0, 3, 5));
  auto* crateBody = crate->addComponent<Rigidbody>();
  crate->addComponent<BoxCollider>();

  GameObject* bus = scene->createObject("Bus");
  bus->transform().setPosition(Vec3(0, 1, -5));
  auto* busBody = bus->addComponent<Rigidbody>();
  busBody->setMass(1200);
  GameObject* shell = scene->createObject("Shell", bus);
  shell->transform().setLocalScale(Vec3(1.8f, 0.6f, 4));
  shell->addComponent<BoxCollider>();
  for (Vec3 p : {Vec3(0.8f, -0.3f, 1.3f), Vec3(-0.8f, -0.3f, 1.3f), Vec3(0.8f, -0.3f, -1.3f),
                 Vec3(-0.8f, -0.3f, -1.3f)}) {
    GameObject* w = scene->createObject("Wheel", bus);
    w->transform().setLocalPosition(p);
    w->addComponent<WheelCollider>()->radius = 0.35f;
  }
  frames(2);
  // Road A begins at x = -10 and road B ends at 160, so the bounds run from -210 to 360. The
  // roads' undersides at y = -1 give -201.
  const Bounds& world = physics.worldBounds().bounds();
  EXPECT_NEAR(world.min().x, -210.0f, 0.1f);
  EXPECT_NEAR(world.max().x, 360.0f, 0.1f);
  EXPECT_NEAR(world.min().y, -201.0f, 0.1f);

  // The crate is flung sideways at 20 km/s; the bus drives off beside road B and falls.
  crateBody->setVelocity(Vec3(20000, 0, 0));
  // Off the road but still inside the bounds, whose floor is at -201, so this frame must not reset
  // the bus; y = -300 in the next one does. The crate covers 20000 * 0.02 = 400 m in a single
  // frame and is out at once.
  busBody->setPosition(Vec3(175, -100, 0));
  frames(1);
  busBody->setPosition(Vec3(175, -300, 0));
  frames(1);
  // The crate was put back one frame earlier than the bus, so it may have fallen a little since;
  // the tolerance allows for that.
  EXPECT_NEAR(crate->transform().position().x, 0.0f, 0.1f);
  EXPECT_NEAR(crate->transform().position().y, 3.0f, 0.1f);
  EXPECT_NEAR(bus->transform().position().x, 160.0f, 0.1f) << "the edge of road B";
  EXPECT_NEAR(bus->transform().position().y, 1.0f, 0.1f) << "1 m above the road, as at start";
  EXPECT_LT(glm::length(busBody->velocity()), 1e-3f);
  // One reset for the crate and one for the bus.
  EXPECT_EQ(physics.worldBounds().resetCount(), 2);

  // Reported once per body, however often it leaves.
  crateBody->setVelocity(Vec3(-20000, 0, 0));
  // The crate flies 400 m the other way, past -210, and is put back at rest, so the remaining
  // frames add no further reset. The count rises to 3 while the messages stay at one per body.
  frames(10);
  int crateReports = 0, busReports = 0;
  for (const auto& e : log.entries()) {
    // rfind with position 0 tests whether the message begins with this text.
    crateReports += e.message.rfind("Physics: 'Crate' left the world", 0) == 0;
    busReports += e.message.rfind("Physics: 'Bus' left the world", 0) == 0;
  }
  EXPECT_EQ(crateReports, 1);
  EXPECT_EQ(busReports, 1);
  EXPECT_EQ(physics.worldBounds().resetCount(), 3);
}

}  // namespace
}  // namespace eng::test
