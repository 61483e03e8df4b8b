// Wheels: collider set-up, visible wheels, ground-kind matching by tag, surface material and
// dominant terrain texture, per-ground friction, and the small components that go with the
// vehicle (AI example driver, route mover, spring mesh) and its telemetry columns.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/core.h"
#include "engine/math/rotation.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/examples/ko_ai_follow_target_example.h"
#include "game/vehicle/examples/simple_rute_example.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/ko_vs_suspension_spring_mesh.h"
#include "game/vehicle/vehicle_telemetry.h"
#include "tests/vehicle/vehicle_fixture.h"

using game::KoVehicleController;
using Mode = game::KoVehicleController::GroundDetectionMode;

namespace {

// Gives each test its own world: a flat ground slab and one vehicle that has already been
// simulated for half a second. The tests then call the vehicle's methods directly or step the
// world further, so they start from a vehicle whose set-up has run and whose wheels have met the
// ground.
class Wheels : public ::testing::Test {
 protected:
  void SetUp() override {
    // The slab is 1 m thick and centred at y = -0.5, which puts its top at y = 0. The ground comes
    // before the vehicle so that there is something to land on during the run below.
    world.addGround("Ground", {0, -0.5f, 0}, {400, 1, 400});
    v = world.spawnVehicle({0, 0.3f, 0});
    world.run(0.5);
  }
  // A 100 m terrain at (-200, 0, -200) with a 4 x 4 alpha map of three layers.
  eng::Terrain* addTerrain() {
    // The terrain lies inside the area of the fixture's slab but well away from the vehicle at the
    // origin, so adding it doesn't change what the wheels stand on.
    eng::GameObject* o = world.scene().createObject("Terrain");
    o->transform().setPosition({-200, 0, -200});
    auto* t = o->addComponent<eng::Terrain>();
    // One float per layer for each of the 16 cells, 48 in all. Cells that are not written below
    // keep zero weights.
    std::vector<float> w(4 * 4 * 3, 0.0f);
    // Weights are stored row by row along z, with a cell's three layers side by side. Cell (3, 3)
    // starts at (3 * 4 + 3) * 3 = 45 and so fills the last three floats.
    auto cell = [&](int x, int z, float a, float b, float c) {
      float* p = &w[static_cast<size_t>(((z * 4) + x) * 3)];
      p[0] = a, p[1] = b, p[2] = c;
    };
    cell(0, 0, 0.2f, 0.1f, 0.7f);  // layer 2 dominant
    cell(1, 0, 0, 0, 0);           // no weights at all
    cell(2, 0, 0.4f, 0.4f, 0.2f);  // a tie keeps the lower layer
    cell(3, 3, 0, 1, 0);
    t->terrainData()->setAlphamaps(4, 4, 3, w);
    o->addComponent<eng::TerrainCollider>();
    return t;
  }
  vehicletest::World world;
  KoVehicleController* v = nullptr;
};

// Checks the values that set-up wrote, then changes settings and calls the set-up method again,
// because a changed setting is expected to show on the colliders only after that call.
TEST_F(Wheels, SetUpWritesSuspensionMassAndFrictionIntoEveryCollider) {
  for (size_t i = 0; i < 4; ++i) {
    const eng::WheelCollider* wc = v->wheelAt(i);
    EXPECT_FLOAT_EQ(wc->suspensionSpring.spring, 45000);
    EXPECT_FLOAT_EQ(wc->suspensionSpring.damper, 2500);
    EXPECT_FLOAT_EQ(wc->suspensionSpring.targetPosition, 0.5f);
    EXPECT_FLOAT_EQ(wc->mass, 150);
    EXPECT_FLOAT_EQ(wc->wheelDampingRate, 0.75f);
    EXPECT_FLOAT_EQ(wc->suspensionDistance, 0.25f);
    EXPECT_FLOAT_EQ(wc->forwardFriction.extremumSlip, 1.0f);
    EXPECT_FLOAT_EQ(wc->forwardFriction.asymptoteValue, 1.0f);
    EXPECT_FLOAT_EQ(wc->sidewaysFriction.extremumSlip, 0.2f);
    EXPECT_FLOAT_EQ(wc->sidewaysFriction.asymptoteValue, 0.75f);
  }
  // Custom friction for one wheel; stiffness stays the standard ground's.
  v->_wheels.rightRearWheel.useCustomFriction = true;
  // Only slot 2 has custom friction switched on. Slot 3 is checked as well, to show that the
  // change doesn't leak to the other rear wheel.
  v->_wheels.rightRearWheel.adjustCustomFriction.SidewaysFriction.ExtremumSlip = 0.35f;
  v->SetWheelCollidersOnStart();
  EXPECT_FLOAT_EQ(v->wheelAt(2)->sidewaysFriction.extremumSlip, 0.35f);
  EXPECT_FLOAT_EQ(v->wheelAt(3)->sidewaysFriction.extremumSlip, 0.2f);
  EXPECT_FLOAT_EQ(v->wheelAt(2)->forwardFriction.stiffness, 1.5f);
  EXPECT_FLOAT_EQ(v->wheelAt(2)->sidewaysFriction.stiffness, 0.8f);
  // Without friction by code the level data's curves stay.
  v->_wheels.setFrictionByCode = false;
  // The value goes straight into the collider, past the vehicle's settings. If set-up still wrote
  // friction with the switch off, the 3 would be overwritten.
  v->wheelAt(0)->forwardFriction.extremumValue = 3;
  v->SetWheelCollidersOnStart();
  EXPECT_FLOAT_EQ(v->wheelAt(0)->forwardFriction.extremumValue, 3);
}

// The meshes are updated by hand first, with no world step before the comparison, so the recorded
// position, the mesh and the collider's pose all belong to the same moment.
TEST_F(Wheels, VisibleWheelsFollowTheirColliders) {
  v->UpdateWheelMeshes();
  for (size_t i = 0; i < 4; ++i) {
    eng::Vec3 p;
    eng::Quat q;
    v->wheelAt(i)->getWorldPose(p, q);
    const game::WheelClass* w = v->wheelRecord(i);
    EXPECT_LT(glm::length(w->wheelWorldPosition - p), 1e-5f);
    EXPECT_LT(glm::length(w->wheelMesh->transform().position() - p), 1e-4f);
  }
}

// The 100 m terrain has four cells to a side, so each is 25 m wide. A point at x = -160 is 40 m
// in, and 40 / 25 = 1.6 gives cell 1; x = -110 gives 90 / 25 = 3.6, cell 3. One metre outside the
// left edge is -0.04 cells, which a plain cast to int would turn into the valid cell 0, so the -1
// cases just beyond the edges matter.
TEST_F(Wheels, DominantTerrainTextureAndItsGuards) {
  eng::Terrain* terrain = addTerrain();
  v->activeTerrain_optional = terrain;
  struct Case {
    eng::Vec3 p;
    int layer;
  } cases[] = {
      {{-190, 0, -190}, 2},   // cell (0, 0)
      {{-160, 0, -190}, 0},   // all weights zero
      {{-140, 0, -190}, 0},   // tie: the lower index
      {{-110, 0, -110}, 1},   // cell (3, 3)
      {{-201, 0, -190}, -1},  // left of the terrain
      {{-190, 0, -201}, -1},  // in front of it
      {{-90, 0, -190}, -1},   // beyond its far side
  };
  for (const Case& c : cases)
    EXPECT_EQ(v->GetDominantTerrainTextureInWorldPosition(c.p), c.layer) << c.p.x << " " << c.p.z;
  // This point gave layer 2 in the table. With the vehicle's own reference cleared and the only
  // terrain inactive, the answer has to become -1.
  v->activeTerrain_optional = nullptr;
  terrain->gameObject()->setActive(false);
  EXPECT_EQ(v->GetDominantTerrainTextureInWorldPosition({-190, 0, -190}), -1);
}

// Each case sets a detection mode and a list of ground entries, then expects the index of the
// matching entry, or -1. The mud collider carries both the tag and the material, so in the "all"
// case both entries fit it and the expected 0 is the material entry: position in the list decides.
TEST_F(Wheels, GroundKindMatchingByModeAndOrder) {
  eng::Terrain* terrain = addTerrain();
  v->activeTerrain_optional = terrain;
  // The collider and the material entry share this one object, so they refer to the same material
  // and not merely to equal ones.
  auto ice = std::make_shared<eng::PhysicMaterial>();
  eng::GameObject* mud = world.scene().createObject("MudPatch");
  mud->setTag("Mud");
  auto* mudCollider = mud->addComponent<eng::BoxCollider>();
  mudCollider->sharedMaterial.set(ice, "materials/Ice");
  eng::Collider* terrainCollider = terrain->gameObject()->getComponent<eng::TerrainCollider>();

  game::GroundFrictionSubClass byTag, byMaterial, byTexture, byTagAgain;
  byTag.groundTag = "Mud";
  byMaterial.physicMaterial.set(ice, "materials/Ice");
  // Layer 2 is dominant at (-190, 0, -190), so this entry fits there. At (-110, 0, -110) layer 1
  // is dominant, and the entry must not match.
  byTexture.terrainTextureIndices = {2};
  byTagAgain.groundTag = "Mud";
  struct Case {
    const char* what;
    Mode mode;
    std::vector<game::GroundFrictionSubClass> grounds;
    eng::Collider* touched;
    eng::Vec3 point;
    int expected;
  } cases[] = {
      {"tag", Mode::Tag, {byTag}, mudCollider, {}, 0},
      {"all: tag before material", Mode::All, {byMaterial, byTag}, mudCollider, {}, 0},
      {"material", Mode::PhysicMaterial, {byTag, byMaterial}, mudCollider, {}, 1},
      {"texture",
       Mode::TerrainTextureIndices,
       {byTag, byTexture},
       terrainCollider,
       {-190, 0, -190},
       1},
      {"texture in tag mode: no match",
       Mode::Tag,
       {byTexture},
       terrainCollider,
       {-190, 0, -190},
       -1},
      {"texture not listed", Mode::All, {byTexture}, terrainCollider, {-110, 0, -110}, -1},
      {"two matches: the first wins", Mode::All, {byTagAgain, byTag}, mudCollider, {}, 0},
      {"no entries", Mode::All, {}, mudCollider, {}, -1},
  };
  for (const Case& c : cases) {
    // Mode and list are both replaced for each case, so no case depends on the one before it.
    v->_groundDetection = c.mode;
    v->_groundFriction.grounds = c.grounds;
    eng::WheelHit hit;
    hit.collider = c.touched;
    hit.point = c.point;
    EXPECT_EQ(v->MatchGroundIndex(hit), c.expected) << c.what;
  }
}

TEST_F(Wheels, FrictionStiffnessFollowsTheGroundKind) {
  // The list is emptied first so that no entry from the vehicle's template can match ahead of the
  // one added here.
  v->_groundFriction.grounds = {};
  game::GroundFrictionSubClass asphalt;
  // The fixture adds its ground without naming a tag, so the match expected below relies on the
  // default tag of addGround being this one.
  asphalt.groundTag = "Asphalt";
  asphalt.forwardFriction = 1.2f;
  asphalt.sidewaysFriction = 0.7f;
  v->_groundFriction.grounds.push_back(asphalt);
  eng::WheelCollider* wc = v->wheelAt(0);
  v->SetWheelCollidersFrictionFixedUpdate(*wc);
  EXPECT_FLOAT_EQ(wc->forwardFriction.stiffness, 1.2f);
  EXPECT_FLOAT_EQ(wc->sidewaysFriction.stiffness, 0.7f);
  EXPECT_FLOAT_EQ(wc->forwardFriction.extremumSlip, 1.0f);  // the points stay
  v->_groundFriction.grounds[0].groundTag = "Gravel";       // no match: the standard ground
  v->SetWheelCollidersFrictionFixedUpdate(*wc);
  EXPECT_FLOAT_EQ(wc->forwardFriction.stiffness, 1.5f);
  EXPECT_FLOAT_EQ(wc->sidewaysFriction.stiffness, 0.8f);
}

// At 10 m/s the first leg of 10 m takes one second, so after 1.05 s the mover is heading for point
// 1. At 1.95 s it should be near z = 9.5, and by 2.15 s it has arrived and wrapped to 0.
TEST_F(Wheels, RouteMoverVisitsItsPointsInOrderAndWraps) {
  eng::GameObject* o = world.scene().createObject("Target");
  auto* route = o->addComponent<game::SimpleRuteExample>();
  route->positions = {{10, 0, 0}, {10, 0, 10}};
  route->moveSpeed = 10;
  world.run(1.05);
  EXPECT_EQ(route->index, 1);
  world.run(0.9);
  EXPECT_EQ(route->index, 1);
  EXPECT_LT(glm::length(o->transform().position() - eng::Vec3(10, 0, 9.5f)), 0.3f);
  world.run(0.2);
  EXPECT_EQ(route->index, 0);  // reached the last point: back to the first
  route->positions.clear();    // nothing to do
  const eng::Vec3 at = o->transform().position();
  // With an empty list the mover must not index into it or move at all, hence the exact
  // comparison.
  world.run(0.5);
  EXPECT_EQ(o->transform().position(), at);
}

TEST(VehicleAIExample, SteersTowardsItsTargetAndHoldsItsSpeed) {
  vehicletest::World world;
  world.addGround("Ground", {0, -0.5f, 0}, {800, 1, 800});
  auto* controller =
      world.scene().createObject("MainControl")->addComponent<game::KoSceneController>();
  controller->startingVehicleName = "TestVehicle";
  controller->_StartingMode = game::KoSceneController::AIInControl;
  KoVehicleController* v = world.spawnVehicle({0, 0.3f, 0});
  v->_AISettings._enableTheUseOfAI = true;
  auto* ai = v->gameObject()->addComponent<game::KoAIFollowTargetExample>();
  world.run(0.5);
  EXPECT_FALSE(v->_AISettings.AIIsActive);  // no target: the AI stands down
  // A target ahead and to the right: full lock right before the vehicle shares its angle.
  eng::GameObject* target = world.scene().createObject("Target");
  // The target is about 27 degrees to the right, since atan(40 / 80) is 26.6.
  target->transform().setPosition({40, 0, 80});
  ai->_target = target;
  v->_AISettings.vehicleMaxSteerAngle = 0;
  // Called directly, without a world step, so that the zero steering limit set above is still in
  // place when the AI computes its input. After the long run below the limit reads 25.
  ai->update();
  EXPECT_TRUE(v->_AISettings.AIIsActive);
  EXPECT_FLOAT_EQ(v->_AISettings._AIHorizontalInput, 1);
  // The target then moves away along +z at 8 m/s; the AI follows at its cruising speed.
  auto* route = target->addComponent<game::SimpleRuteExample>();
  // The target covers these 300 m in 37.5 s, so it has stopped for the last 2.5 s of the 40 s run.
  // The speed check at the end therefore depends on the run length, the route length and the
  // target's speed together.
  route->positions = {{40, 0, 380}};
  route->moveSpeed = 8;
  world.run(40.0);
  EXPECT_EQ(v->_vehicleState, KoVehicleController::isAI);
  EXPECT_FLOAT_EQ(v->_AISettings.vehicleMaxSteerAngle, 25);
  EXPECT_LT(std::fabs(v->gameObject()->transform().position().x - 40), 5);
  EXPECT_NEAR(v->KMh, ai->vehicleSpeedKMh, 8);
}

TEST_F(Wheels, SpringMeshStretchesToItsWheel) {
  eng::GameObject* spring = world.scene().createObject("Spring", v->gameObject());
  spring->transform().setLocalPosition({0.85f, 1.2f, 1.45f});
  auto* s = spring->addComponent<game::KoVSSuspensionSpringMesh>();
  // The component stretches and turns the very object it sits on. Its z scale is the distance to
  // the wheel times sizeAdjustment, so 0.8 m would give 0.4.
  s->springMesh = spring;
  s->wheelCollider = v->wheelAt(0);
  s->sizeAdjustment = 0.5f;
  world.run(0.1);
  eng::Vec3 p;
  eng::Quat q;
  v->wheelAt(0)->getWorldPose(p, q);
  EXPECT_NEAR(spring->transform().localScale().z,
              glm::length(p - spring->transform().position()) * 0.5f, 1e-3f);
  // Both vectors have unit length, so a dot product above 0.999 means that the spring points at
  // the wheel to within about 2.6 degrees.
  EXPECT_GT(
      glm::dot(spring->transform().forward(), glm::normalize(p - spring->transform().position())),
      0.999f);
}

TEST_F(Wheels, TelemetryColumnsNameAndReadTheVehicle) {
  // The whole list is compared, so renaming, adding or reordering a column fails here. Order
  // matters because values are also read by column index.
  const auto& names = game::vehicleTelemetryColumnNames();
  EXPECT_EQ(names, (std::vector<std::string>{"time",
                                             "KMh",
                                             "currentGear",
                                             "vehicleRPMValue",
                                             "mediumRPM",
                                             "pitchAUDforRPM",
                                             "verticalInput",
                                             "horizontalInput",
                                             "finalAngleDegress",
                                             "theEngineIsRunning",
                                             "handBrakeTrue",
                                             "isBraking",
                                             "brakingAuto",
                                             "currentFuelLiters",
                                             "vehicleLife",
                                             "groundedWheels",
                                             "x",
                                             "y",
                                             "z",
                                             "yaw",
                                             "pitch",
                                             "roll"}));
  // These are set after the last world step and read back without another, so the vehicle's own
  // update can't replace them.
  v->currentGear = -1;
  v->handBrakeTrue = true;
  std::vector<std::pair<std::string, double>> row;
  game::vehicleTelemetryColumns(*v, row);
  ASSERT_EQ(row.size(), names.size());
  auto value = [&](const std::string& n) {
    for (const auto& [k, x] : row)
      if (k == n) return x;
    // Marks a missing column with a number that none of the checks below would accept.
    return -999.0;
  };
  EXPECT_EQ(value("currentGear"), -1);
  EXPECT_EQ(value("handBrakeTrue"), 1);
  EXPECT_EQ(value("groundedWheels"), 4);
  EXPECT_NEAR(value("x"), v->gameObject()->transform().position().x, 1e-6);
  // A slight negative roll must read as a small negative number; reported as 359 degrees it would
  // fail.
  EXPECT_NEAR(value("roll"), 0, 1);
  // A null vehicle and an index past the 22 columns both read as 0 instead of failing.
  EXPECT_EQ(game::vehicleTelemetryValue(nullptr, 1), 0);
  EXPECT_EQ(game::vehicleTelemetryValue(v, 999), 0);
}

}  // namespace
