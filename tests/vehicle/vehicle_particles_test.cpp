// Vehicle particles: emitters silenced at set-up, one dust emitter per wheel and ground kind
// under each wheel, damage smoke by remaining life, exhaust by speed and throttle, dust by the
// ground under each wheel.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/particle_system.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/vehicle/vehicle_fixture.h"

using game::KoVehicleController;

namespace {

class Particles : public ::testing::Test {
 protected:
  void SetUp() override {
    world.addGround("Road", {0, -0.5f, 0}, {20, 1, 400}, "Asphalt");
    world.addGround("Verge", {30, -0.5f, 0}, {40, 1, 400}, "Grass");
    v = world.spawnVehicle({0, 0.3f, -150});
    ASSERT_NE(v, nullptr);
    world.run(1.0);
  }
  eng::ParticleSystem& smoke() { return *v->_particles.damageSmoke.at(0).get(); }
  eng::ParticleSystem& exhaust() { return *v->_particles.exhaustSmoke.at(0).smoke.get(); }
  int grassDustEmitting() {
    int n = 0;
    for (const auto& e : v->_groundParticles.at(0).wheelDustList) n += e->emissionEnabled();
    return n;
  }
  vehicletest::World world;
  KoVehicleController* v = nullptr;
};

TEST_F(Particles, SetUpMakesOneSilentDustEmitterPerWheelUnderTheWheel) {
  ASSERT_EQ(v->_groundParticles.size(), 1u);
  const auto& dust = v->_groundParticles[0].wheelDustList;
  ASSERT_EQ(dust.size(), 4u);
  for (size_t j = 0; j < 4; ++j) {
    ASSERT_TRUE(dust[j]);
    EXPECT_EQ(dust[j]->gameObject()->transform().parent(), &v->wheelAt(j)->transform());
    EXPECT_FALSE(dust[j]->emissionEnabled());
    EXPECT_EQ(dust[j]->particleCount(), 0);
    EXPECT_EQ(dust[j]->startColor.a, 1);
  }
  EXPECT_FALSE(smoke().isPlaying());
  EXPECT_FALSE(smoke().emissionEnabled());
}

TEST_F(Particles, DamageSmokeFollowsTheRemainingLife) {
  const float supported = v->_damage.damageSupported;
  struct Case {
    float share;
    bool emits;
    float rate;
  };
  for (const Case c : {Case{0.6f, false, 0}, Case{0.45f, true, 1}, Case{0.31f, true, 1},
                       Case{0.3f, true, 50}, Case{0.05f, true, 50}, Case{0.9f, false, 0}}) {
    v->vehicleLife = c.share * supported;
    world.run(0.1);
    EXPECT_EQ(smoke().emissionEnabled(), c.emits) << c.share;
    if (c.emits) {
      EXPECT_TRUE(smoke().isPlaying()) << c.share;
      EXPECT_EQ(smoke().emissionRate, c.rate) << c.share;
    }
  }
}

TEST_F(Particles, ExhaustSmokesBelowItsSpeedAndDustRisesOnlyOnItsGround) {
  v->EnterInVehicle(false);  // an AI driver: the inputs below are used as given
  v->theEngineIsRunning = true;
  world.run(0.2);
  EXPECT_TRUE(exhaust().emissionEnabled());
  EXPECT_EQ(exhaust().startSpeed, 1.5f);
  v->verticalInput = 1;
  world.run(0.1);
  EXPECT_NEAR(exhaust().startSpeed, v->KMh * 0.1f + 2.5f, 0.2f);
  // Past its critical speed the exhaust is silent; on asphalt no dust.
  world.run(20, [&] { return v->KMh < 40; });
  EXPECT_FALSE(exhaust().emissionEnabled());
  EXPECT_EQ(grassDustEmitting(), 0);
  // On the grass verge at speed every wheel throws dust.
  vehicletest::teleport(*v, {30, 0.3f, -100}, v->transform().rotation());
  v->ko_Rigidbody->setVelocity(v->transform().forward() * 15.0f);
  world.run(0.3);
  EXPECT_EQ(grassDustEmitting(), 4);
  // The engine off: no exhaust at any speed.
  v->theEngineIsRunning = false;
  world.run(0.05);
  EXPECT_FALSE(exhaust().emissionEnabled());
}

TEST(ParticlesAndMarks, AnExtraWheelWithoutAColliderKeepsItsSlotAndIsSkipped) {
  vehicletest::World world;
  world.addGround("Road", {0, -0.5f, 0}, {20, 1, 400}, "Asphalt");
  // The test vehicle with a third axle declared but no collider for it.
  auto r = eng::SceneLoader::loadString(world.scene(), R"({"objects": [{"template":
      "Templates/TestVehicle", "name": "SixWheels", "position": [0, 0.3, 0], "components": [
      {"type": "KoVehicleController", "_wheels": {"extraWheels": [{"wheelDrive": false}]}}]}]})",
                                        "six.json");
  ASSERT_EQ(r.errorCount, 0);
  world.run(1.0);
  KoVehicleController* v = world.findVehicle("SixWheels");
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->wheelColliderList.size(), 5u);
  // Dust: five entries, the fifth empty; marks: no mesh for the fifth wheel.
  ASSERT_EQ(v->_groundParticles.at(0).wheelDustList.size(), 5u);
  EXPECT_TRUE(v->_groundParticles[0].wheelDustList[3]);
  EXPECT_FALSE(v->_groundParticles[0].wheelDustList[4]);
  EXPECT_FALSE(v->wheelRecord(4)->rendSKDmarks);
  EXPECT_TRUE(v->wheelRecord(3)->rendSKDmarks);
  // Driving with every concern on does not touch the missing wheel.
  v->EnterInVehicle(false);
  v->theEngineIsRunning = true;
  v->verticalInput = 1;
  v->horizontalInput = 0.5f;
  world.run(5.0);
  EXPECT_GT(v->KMh, 10);
  EXPECT_FALSE(v->wheelRecord(4)->generateSkidBool);
}

}  // namespace
