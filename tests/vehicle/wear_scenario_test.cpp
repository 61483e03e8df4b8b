// Wear on the TestTrack scene, headless: the test vehicle backed into the start wall at about
// 58 km/h loses its impact speed in life, once, with one dent, and the telemetry's vehicleLife
// column shows it; a locked-wheel stop without ABS leaves skid marks along the stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/core.h"
#include "engine/math/rotation.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/skid_marks.h"
#include "game/vehicle/vehicle_telemetry.h"
#include "tests/vehicle/vehicle_fixture.h"

using eng::Vec3;
using game::KoVehicleController;

namespace {

double telemetryLife(const KoVehicleController& v) {
  const auto& names = game::vehicleTelemetryColumnNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == "vehicleLife") return game::vehicleTelemetryValue(&v, i);
  ADD_FAILURE() << "no vehicleLife column";
  return -1;
}

TEST(DamageOnTrack, BackingIntoTheStartWallAt58CostsTheImpactSpeedOnceWithOneDent) {
  vehicletest::World world;
  ASSERT_TRUE(world.load("TestTrack"));
  KoVehicleController* v = world.findVehicle();
  ASSERT_NE(v, nullptr);
  world.run(3.0);
  // 150 m in front of the wall's face (z = -100), facing away from it.
  vehicletest::teleport(*v, {0, 0.3f, 50}, eng::math::identity());
  world.run(1.0);
  const float fullLife = v->vehicleLife;
  EXPECT_EQ(fullLife, v->_damage.damageSupported);
  EXPECT_DOUBLE_EQ(telemetryLife(*v), fullLife);

  // Reverse (the brake held at a standstill selects reverse) and keep about 58 km/h.
  float lastSpeed = 0;  // body speed of the frame before, m/s
  float impactSpeed = 0;
  int lifeDrops = 0;
  float life = fullLife;
  bool reversing = true;
  world.throttle(-1);
  world.run(40, [&] {
    const float speed = glm::length(v->ko_Rigidbody->velocity());
    if (v->vehicleLife < life) {
      if (lifeDrops == 0) impactSpeed = lastSpeed;
      ++lifeDrops;
      life = v->vehicleLife;
      reversing = false;
      world.throttle(0);
    }
    if (reversing) world.throttle(v->KMh < 58 ? -1.0f : 0.0f);
    lastSpeed = speed;
    return v->transform().position().z > -90 || lifeDrops == 0 || speed > 0.5f;
  });
  world.run(2.0);  // settles back from the wall
  ASSERT_EQ(lifeDrops, 1) << "life fell more than once";
  EXPECT_NEAR(impactSpeed * 3.6f, 58, 3) << "the approach speed";
  const float lost = fullLife - v->vehicleLife;
  EXPECT_NEAR(lost, impactSpeed, 0.1f * impactSpeed);
  EXPECT_DOUBLE_EQ(telemetryLife(*v), v->vehicleLife);
  EXPECT_EQ(v->damage().dents(), 1);

  // A second impact within 0.2 s of the next one merges into its dent: one dent, not two.
  const int dentsBefore = v->damage().dents();
  world.run(0.5);  // the next pass is free
  auto bump = [&] {
    eng::Collision c;
    c.relativeVelocity = {0, 0, 9};
    eng::ContactPoint p;
    p.point = v->transform().transformPoint({0, 1, -2.2f});
    p.normal = {0, 0, 1};
    p.thisCollider = v->gameObject()->getComponent<eng::BoxCollider>();
    c.contacts.push_back(p);
    v->onCollisionEnter(c);
  };
  bump();
  world.run(0.05);
  bump();
  world.run(0.6);
  EXPECT_EQ(v->damage().dents(), dentsBefore + 1);
}

TEST(SkidMarksOnTrack, ALockedWheelStopWithoutAbsLaysMarksAlongTheStop) {
  vehicletest::World world;
  ASSERT_TRUE(world.load("TestTrack"));
  KoVehicleController* v = world.findVehicle();
  ASSERT_NE(v, nullptr);
  world.run(3.0);
  ASSERT_TRUE(v->skidMarks().enabled());
  v->_brakes.ABS = false;
  world.throttle(1);
  world.run(30, [&] { return v->KMh < 80; });
  // Foot brake and hand brake: the rear wheels lock.
  const float brakeZ = v->transform().position().z;
  const int launchQuads = v->skidMarks().quadsLaid();  // the launch's wheel spin
  world.throttle(-1);
  world.holdKey("Space", true);
  world.run(15, [&] { return v->KMh > 1; });
  world.throttle(0);
  const float stopZ = v->transform().position().z;
  EXPECT_GT(v->skidMarks().quadsLaid() - launchQuads, 2 * 40);  // two trails, > 0.32 m apart
  // The rear wheels' meshes have a trail on the road along the stop, just above it.
  for (size_t slot = 0; slot < 4; ++slot) {
    eng::MeshFilter* holder = v->wheelRecord(slot)->rendSKDmarks.get();
    ASSERT_NE(holder, nullptr);
    const eng::Mesh& mesh = *holder->sharedMesh();
    EXPECT_EQ(mesh.vertexCount(), v->skidMarks().cacheSize());
    float lowest = 1e9f, highest = -1e9f, first = 1e9f, last = -1e9f;
    for (size_t t = 0; t + 2 < mesh.triangles().size(); t += 3) {
      const auto tri = mesh.triangles().subspan(t, 3);
      if (tri[0] == tri[1] || tri[1] == tri[2]) continue;
      for (uint32_t i : tri) {
        const Vec3 p = mesh.vertices()[i];
        if (p.z < brakeZ - 1) continue;  // launch marks
        lowest = std::min(lowest, p.y);
        highest = std::max(highest, p.y);
        first = std::min(first, p.z);
        last = std::max(last, p.z);
      }
    }
    if (slot < 2) continue;  // the front wheels still turn (they may mark where they slide)
    EXPECT_GT(lowest, 0.0f) << slot;  // the road's top is at y = 0
    EXPECT_LT(highest, 0.1f) << slot;
    EXPECT_LT(first, brakeZ + 5) << slot;
    EXPECT_GT(last, stopZ - 5) << slot;
  }
  // Standing still ends every trail.
  world.run(1.0);
  for (size_t slot = 0; slot < 4; ++slot) EXPECT_FALSE(v->wheelRecord(slot)->generateSkidBool);
}

}  // namespace
