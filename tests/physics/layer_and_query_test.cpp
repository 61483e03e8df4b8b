// Scene queries: rays (first and all), line casts, sphere casts and overlaps, with layers,
// the trigger option and compound bodies; terrain height fields and alpha maps.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/terrain_data.h"
#include "tests/physics/physics_test_world.h"

namespace eng::test {
namespace {

// One row of the trigger table. UseGlobal follows globalSetting, while Collide and Ignore win over
// it; hitsTrigger is the expected outcome, with the wall as the other possible target.
struct TriggerCase {
  const char* name;
  bool globalSetting;
  QueryTriggerInteraction query;
  bool hitsTrigger;
};

class RayAndTriggers : public ::testing::TestWithParam<TriggerCase> {};

TEST_P(RayAndTriggers, TriggerIsHitOnlyWhenTheQueryReportsTriggers) {
  const TriggerCase& c = GetParam();
  TestWorld t;
  t.world.setQueriesHitTriggers(c.globalSetting);
  // Front faces decide the expected distances: the trigger at 5 - 0.5 = 4.5 and the wall at 10 -
  // 0.5 = 9.5. The trigger is nearer, so reaching the wall shows that it was skipped.
  PhysicsCollider& trigger = t.staticBox(Vec3(0, 0, 5), Vec3(1, 1, 0.5f));
  trigger.setTrigger(true);
  PhysicsCollider& wall = t.staticBox(Vec3(0, 0, 10), Vec3(3, 3, 0.5f));
  QueryFilter f;
  f.triggers = c.query;
  PhysicsRaycastHit hit;
  ASSERT_TRUE(t.world.raycast(Vec3(0), Vec3(0, 0, 1), 100, &hit, f));
  EXPECT_EQ(hit.collider, c.hitsTrigger ? &trigger : &wall);
  EXPECT_NEAR(hit.distance, c.hitsTrigger ? 4.5f : 9.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  // A line cast stops at the first hit, trigger or not.
  ASSERT_TRUE(t.world.linecast(Vec3(0), Vec3(0, 0, 20), &hit, f));
  EXPECT_EQ(hit.collider, c.hitsTrigger ? &trigger : &wall);
}

// The two override rows set the global flag to the opposite of what the query asks, so neither can
// pass by falling back on the global setting.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayAndTriggers,
    ::testing::Values(TriggerCase{"global_on", true, QueryTriggerInteraction::UseGlobal, true},
                      TriggerCase{"global_off", false, QueryTriggerInteraction::UseGlobal, false},
                      TriggerCase{"override_collide", false, QueryTriggerInteraction::Collide,
                                  true},
                      TriggerCase{"override_ignore", true, QueryTriggerInteraction::Ignore, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsQueries, EnablingATriggerAddsItForCasts) {
  TestWorld t;
  PhysicsCollider& stopBox = t.staticBox(Vec3(0, 0, 5), Vec3(1, 1, 0.5f));
  stopBox.setTrigger(true);
  stopBox.setEnabled(false);
  QueryFilter f{kDefaultRaycastLayers, QueryTriggerInteraction::Collide, nullptr};
  EXPECT_FALSE(t.world.raycast(Vec3(0), Vec3(0, 0, 1), 100, nullptr, f));
  // The box became a trigger before it was disabled, so enabling alone has to make it visible to
  // casts again.
  stopBox.setEnabled(true);
  EXPECT_TRUE(t.world.raycast(Vec3(0), Vec3(0, 0, 1), 100, nullptr, f));
}

TEST(PhysicsQueries, LayerTwoIsLeftOutOfDefaultCasts) {
  TestWorld t;
  PhysicsCollider& hidden = t.staticBox(Vec3(0, 0, 5), Vec3(1));
  hidden.setLayer(kIgnoreRaycastLayer);
  PhysicsCollider& behind = t.staticBox(Vec3(0, 0, 10), Vec3(1));
  PhysicsRaycastHit hit;
  ASSERT_TRUE(t.world.raycast(Vec3(0), Vec3(0, 0, 1), 100, &hit));
  EXPECT_EQ(hit.collider, &behind);
  // With all layers the hidden box wins because it is nearer, with its face at 4 against 9 for the
  // box behind.
  ASSERT_TRUE(t.world.raycast(Vec3(0), Vec3(0, 0, 1), 100, &hit, PhysicsWorld::allLayers()));
  EXPECT_EQ(hit.collider, &hidden);
  std::vector<PhysicsRaycastHit> all;
  EXPECT_EQ(t.world.raycastAll(Vec3(0), Vec3(0, 0, 1), 100, all), 1);
  QueryFilter onlyLayer5{1u << 5, QueryTriggerInteraction::UseGlobal, nullptr};
  EXPECT_FALSE(t.world.raycast(Vec3(0), Vec3(0, 0, 1), 100, &hit, onlyLayer5));
}

TEST(PhysicsQueries, RaycastAllReportsEachColliderOnceByDistanceWithItsBody) {
  TestWorld t;
  t.world.setGravity(Vec3(0));
  PhysicsCollider& far = t.staticBox(Vec3(0, 0, 20), Vec3(1));
  PhysicsBody& vehicle = t.box(Vec3(0, 0, 8), Vec3(1, 1, 0.5f));
  // The part's pose is relative to the vehicle: z is 8 - 4 = 4, so its face is at 3.5, ahead of
  // the vehicle's own box at 7.5. The mesh follows at 14 and the far box, though created first, at
  // 19.
  PhysicsCollider& near =
      t.addCollider(vehicle, ShapeDesc::box(Vec3(1, 1, 0.5f)), RigidPose{Vec3(0, 0, -4)});
  std::vector<PhysicsCollider*> meshKeep;
  auto mesh = std::make_shared<MeshData>();
  // Both triangles cross the z axis, at 14 and 15. The ray passes through both, yet the collider
  // may appear once, with the nearer distance.
  mesh->vertices = {{-2, -2, 14}, {2, -2, 14}, {0, 3, 14}, {-2, -2, 15}, {2, -2, 15}, {0, 3, 15}};
  mesh->indices = {0, 1, 2, 3, 4, 5};
  t.colliders.push_back(std::make_unique<PhysicsCollider>(t.world, ShapeDesc::triangleMesh(mesh),
                                                          RigidPose{}, "mesh"));
  PhysicsCollider& twoSheets = *t.colliders.back();

  std::vector<PhysicsRaycastHit> hits;
  ASSERT_EQ(t.world.raycastAll(Vec3(0), Vec3(0, 0, 1), 100, hits), 4);
  EXPECT_EQ(hits[0].collider, &near);
  EXPECT_EQ(hits[0].body, &vehicle);
  EXPECT_EQ(hits[1].collider, vehicle.collider(0));
  EXPECT_EQ(hits[1].body, &vehicle);
  EXPECT_EQ(hits[2].collider, &twoSheets);
  EXPECT_NEAR(hits[2].distance, 14.0f, 1e-3f);
  EXPECT_EQ(hits[3].collider, &far);
  EXPECT_EQ(hits[3].body, nullptr);
  for (size_t i = 1; i < hits.size(); ++i) EXPECT_LE(hits[i - 1].distance, hits[i].distance);
  QueryFilter skipVehicle;
  // Ignoring a body leaves out the colliders attached to it, here two, so four hits become two.
  skipVehicle.ignoreBody = &vehicle;
  EXPECT_EQ(t.world.raycastAll(Vec3(0), Vec3(0, 0, 1), 100, hits, skipVehicle), 2);
}

TEST(PhysicsQueries, SphereCastIgnoresWhatItStartsIn) {
  TestWorld t;
  // The box reaches 0.3 to each side and the cast sphere has radius 0.25, so the sphere starts
  // wholly inside it.
  PhysicsCollider& own = t.staticBox(Vec3(0), Vec3(0.3f, 1, 0.3f));  // the caster's own capsule
  PhysicsCollider& floor = t.staticBox(Vec3(0, -3, 0), Vec3(5, 0.5f, 5));
  PhysicsRaycastHit hit;
  ASSERT_TRUE(t.world.sphereCast(Vec3(0), 0.25f, Vec3(0, -1, 0), 10, &hit));
  EXPECT_EQ(hit.collider, &floor);
  // The distance is the travel of the sphere's centre: the floor top is at -3 + 0.5 = -2.5 and the
  // sphere touches it one radius earlier, after 2.25. The hit point lies on the floor, not at the
  // centre.
  EXPECT_NEAR(hit.distance, 2.5f - 0.25f, 0.02f);
  EXPECT_NEAR(hit.point.y, -2.5f, 0.02f);
  EXPECT_FALSE(t.world.sphereCast(Vec3(0), 0.25f, Vec3(0, 1, 0), 10, &hit))
      << "own collider: " << (hit.collider == &own);
}

TEST(PhysicsQueries, OverlapsFindEveryColliderOnceIncludingBodyParts) {
  TestWorld t;
  t.world.setGravity(Vec3(0));
  PhysicsCollider& a = t.staticBox(Vec3(0.5f, 0, 0), Vec3(0.2f));
  PhysicsBody& body = t.box(Vec3(-0.5f, 0, 0), Vec3(0.2f));
  PhysicsCollider& part = t.addCollider(body, ShapeDesc::sphere(0.2f), RigidPose{Vec3(0, 0.5f, 0)});
  PhysicsCollider& trigger = t.staticBox(Vec3(0, 0, 0.5f), Vec3(0.2f));
  trigger.setTrigger(true);
  t.staticBox(Vec3(5, 0, 0), Vec3(0.2f));  // far away
  std::vector<PhysicsCollider*> out;
  EXPECT_EQ(t.world.overlapSphere(Vec3(0), 1.0f, out), 4);
  for (PhysicsCollider* c : {&a, body.collider(0), &part, &trigger})
    EXPECT_NE(std::find(out.begin(), out.end(), c), out.end());
  QueryFilter noTriggers = PhysicsWorld::allLayers();
  noTriggers.triggers = QueryTriggerInteraction::Ignore;
  EXPECT_EQ(t.world.overlapSphere(Vec3(0), 1.0f, out, noTriggers), 3);
  EXPECT_EQ(t.world.overlapBox(Vec3(0.5f, 0, 0), Vec3(0.1f), Quat(1, 0, 0, 0), out), 1);
  EXPECT_EQ(out[0], &a);
  // This probe is at the part's centre; the body's box ends at y 0.2, so the attached sphere alone
  // can answer.
  EXPECT_TRUE(t.world.checkSphere(Vec3(-0.5f, 0.5f, 0), 0.05f));
  EXPECT_FALSE(t.world.checkSphere(Vec3(0, 3, 0), 0.5f));
}

// From z -5 along +z the box would be hit at distance 4, so the casts from there fail because of
// their bad argument and not for lack of a target.
TEST(PhysicsQueries, BadInputsFindNothing) {
  TestWorld t;
  t.staticBox(Vec3(0), Vec3(1));
  float nan = std::nanf("");
  EXPECT_FALSE(t.world.raycast(Vec3(0, 0, -5), Vec3(0), 10, nullptr));
  EXPECT_FALSE(t.world.raycast(Vec3(nan), Vec3(0, 0, 1), 10, nullptr));
  EXPECT_FALSE(t.world.raycast(Vec3(0, 0, -5), Vec3(0, 0, 1), -1, nullptr));
  EXPECT_FALSE(t.world.sphereCast(Vec3(0, 0, -5), -1, Vec3(0, 0, 1), 10, nullptr));
  std::vector<PhysicsCollider*> out;
  EXPECT_EQ(t.world.overlapSphere(Vec3(0), nan, out), 0);
}

TEST(Terrain, HeightFieldMatchesItsSamplesAndAlphaMapChecksBounds) {
  TestWorld t;
  auto data = std::make_shared<TerrainData>();
  data->setSize(Vec3(100, 20, 50));
  // Heights are fractions of the size's y. Three samples a side stand 50 apart in x and 25 in z,
  // so index 4 (row 1, column 1) is 0.5 * 20 = 10 high.
  std::vector<float> h(9, 0.0f);
  h[4] = 0.5f;  // the middle sample, at (50, 10, 25)
  ASSERT_TRUE(data->setHeights(3, h));
  PhysicsCollider& terrain = *t.colliders.emplace_back(std::make_unique<PhysicsCollider>(
      t.world, ShapeDesc::heightField(data), RigidPose{Vec3(10, 2, 20)}, "terrain"));
  PhysicsRaycastHit hit;
  // The pose places the field's corner, not its centre: the middle sample is at x 10 + 50, z 20 +
  // 25 and height 2 + 10 = 12.
  ASSERT_TRUE(t.world.raycast(Vec3(60, 50, 45), Vec3(0, -1, 0), 100, &hit));
  EXPECT_EQ(hit.collider, &terrain);
  EXPECT_NEAR(hit.point.y, 12.0f, 1e-3f);
  // Every point of the field as the terrain splits its cells (and draws them).
  for (Vec2 p : {Vec2(5, 5), Vec2(30, 10), Vec2(10, 20), Vec2(70, 40), Vec2(55, 30), Vec2(99, 1)}) {
    // A cell's diagonal changes the height between samples. At (30, 10), 0.6 and 0.4 of the way
    // across its cell, one diagonal gives 4 and the other 0, so agreement with heightAt shows that
    // both use the same split.
    ASSERT_TRUE(t.world.raycast(Vec3(10 + p.x, 50, 20 + p.y), Vec3(0, -1, 0), 100, &hit));
    EXPECT_NEAR(hit.point.y, 2.0f + data->heightAt(p.x, p.y), 1e-3f) << p.x << "," << p.y;
  }
  Bounds b = terrain.bounds();
  EXPECT_NEAR(b.min().x, 10, 1e-3f);
  EXPECT_NEAR(b.max().z, 70, 1e-3f);
  EXPECT_NEAR(b.max().y, 12, 1e-3f);

  // Four columns, two rows and three layers, with the layer index running fastest, then x, then z.
  // Cell (1, 1) starts at value (1 * 4 + 1) * 3 = 15, which gives .2, .3, .5.
  ASSERT_TRUE(data->setAlphamaps(4, 2, 3, {1, 0, 0, 0,   1,   0,   0, 0, 1, .5f, .5f, 0,  //
                                           0, 0, 0, .2f, .3f, .5f, 0, 1, 0, 1,   0,   0}));
  std::vector<float> w;
  ASSERT_TRUE(data->getAlphamaps(1, 1, 1, 1, w));
  EXPECT_EQ(w, (std::vector<float>{.2f, .3f, .5f}));
  EXPECT_EQ(data->alphamap(1, 1, 2), .5f);
  EXPECT_EQ(data->alphamap(1, 1, 3), 0.0f);
  for (auto [x, z] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 2}}) {
    w = {9};
    EXPECT_FALSE(data->getAlphamaps(x, z, 1, 1, w)) << x << "," << z;
    EXPECT_EQ(w, (std::vector<float>{9})) << "a failed read leaves the output alone";
  }
  LogCapture log;
  EXPECT_FALSE(data->setAlphamaps(2, 2, 2, {1, 2, 3}));
  EXPECT_TRUE(log.containsSubstring("alpha map"));
}

TEST(PhysicsColliders, InvalidShapesAreReportedAndStayOutOfTheWorld) {
  TestWorld t;
  LogCapture log;
  auto empty = std::make_shared<MeshData>();
  // Declared after t, so it is destroyed before the world it was built in. Construction goes
  // through even with an unusable shape; hasValidShape tells the difference.
  PhysicsCollider bad(t.world, ShapeDesc::triangleMesh(empty), RigidPose{}, "broken mesh");
  EXPECT_FALSE(bad.hasValidShape());
  EXPECT_TRUE(log.containsSubstring("broken mesh"));
  EXPECT_FALSE(
      t.world.raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, nullptr, PhysicsWorld::allLayers()));
  // The same collider becomes usable once it gets a valid shape; its top is at 1, so the ray from
  // 5 hits after 4.
  bad.setShape(ShapeDesc::box(Vec3(1)));
  EXPECT_TRUE(bad.hasValidShape());
  EXPECT_TRUE(
      t.world.raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10, nullptr, PhysicsWorld::allLayers()));
}

}  // namespace
}  // namespace eng::test
