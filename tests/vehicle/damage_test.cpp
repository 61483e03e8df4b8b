// Damage: life lost on hard contacts, collected impacts turned into averaged dents, the dent
// shape (reach, depth, growth with speed, the limit from rest), meshes put back on disable,
// and the Deformar component for any rigid body.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "game/vehicle/deformar.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/mesh_dent.h"
#include "tests/vehicle/vehicle_fixture.h"

using eng::Vec3;
using game::KoVehicleController;

namespace {

// A flat grid in the xy plane at z, `step` apart, with triangles.
std::shared_ptr<eng::Mesh> grid(float halfWidth, float height, float z, float step) {
  auto mesh = std::make_shared<eng::Mesh>("Grid");
  std::vector<Vec3> vertices;
  const int nx = static_cast<int>(std::round(2 * halfWidth / step)) + 1;
  const int ny = static_cast<int>(std::round(height / step)) + 1;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      vertices.emplace_back(-halfWidth + static_cast<float>(i) * step, static_cast<float>(j) * step,
                            z);
  std::vector<uint32_t> tris;
  for (int j = 0; j + 1 < ny; ++j)
    for (int i = 0; i + 1 < nx; ++i) {
      const uint32_t a = static_cast<uint32_t>(j * nx + i), b = a + 1,
                     c = a + static_cast<uint32_t>(nx), d = c + 1;
      tris.insert(tris.end(), {a, c, b, b, c, d});
    }
  mesh->setVertices(vertices);
  mesh->setTriangles(tris);
  mesh->recalculateNormals();
  return mesh;
}

// The largest distance of any vertex from its rest position, and how many moved.
float largestMove(const eng::Mesh& mesh, const std::vector<Vec3>& rest, int* moved = nullptr) {
  float most = 0;
  int count = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    const float d = glm::length(mesh.vertices()[i] - rest[i]);
    most = std::max(most, d);
    if (d > 1e-6f) ++count;
  }
  if (moved) *moved = count;
  return most;
}

TEST(DentShape, VerticesInsideTheReachMoveByTheFalloffAndStayWithinTheLimit) {
  // Reach 0.5 (squared), falloff to 0.6, depth 0.2, limit 0.4: the vehicle's defaults at rest.
  const game::DentShape shape{0.5f, 0.6f, 0.5f, 0.2f, 0.4f};
  struct Case {
    Vec3 vertex;
    float expectedMove;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0.2f * 0.6f / 0.5f},              // at the contact: 1.2 × depth
      {{0.5f, 0, 0}, 0.2f * (0.6f - 0.5f) / 0.5f},  // q = 0.25 < 0.5
      {{0.7f, 0, 0}, 0.2f * (0.6f - 0.7f) / 0.5f},  // q = 0.49: beyond the falloff, back out
      {{0.71f, 0, 0}, 0},                           // q = 0.504: outside the reach
      {{0, 0.8f, 0}, 0},
  };
  for (const Case& c : cases) {
    std::vector<Vec3> v{c.vertex};
    const std::vector<Vec3> rest = v;
    game::dentVertices(v, rest, {0, 0, 0}, {0, 0, 1}, shape);
    EXPECT_NEAR(v[0].z, c.expectedMove, 1e-5f) << c.vertex.x << "," << c.vertex.y;
  }
  // Hit again and again: never farther than the limit from rest.
  std::vector<Vec3> v{{0, 0, 0}, {0.3f, 0, 0}};
  const std::vector<Vec3> rest = v;
  float mean = 0;
  for (int k = 0; k < 20; ++k) mean = game::dentVertices(v, rest, {0, 0, 0}, {0, 0, 1}, shape);
  for (size_t i = 0; i < v.size(); ++i) EXPECT_LE(glm::length(v[i] - rest[i]), 0.4f + 1e-5f);
  EXPECT_NEAR(v[0].z, 0.4f, 1e-5f);
  EXPECT_GT(mean, 0);
  // Mismatched rest positions and a zero span dent nothing.
  std::vector<Vec3> one{{0, 0, 0}};
  EXPECT_EQ(game::dentVertices(one, rest, {0, 0, 0}, {0, 0, 1}, shape), 0);
  EXPECT_EQ(game::dentVertices(one, std::vector<Vec3>{{0, 0, 0}}, {0, 0, 0}, {0, 0, 1},
                               game::DentShape{0.5f, 0.6f, 0, 0.2f, 0.4f}),
            0);
}

class Damage : public ::testing::Test {
 protected:
  void SetUp() override {
    world.addGround("Ground", {0, -0.5f, 0}, {400, 1, 400});
    v = world.spawnVehicle({0, 0.3f, 0});
    ASSERT_NE(v, nullptr);
    world.run(2.0);  // settled, set up
    // A fine panel across the rear of the vehicle, 0.1 m grid, as the one deformable mesh.
    eng::GameObject* panel = world.scene().createObject("Panel", v->gameObject());
    panel->transform().setLocalPosition({0, 0, 0});
    panel->transform().setLocalRotation(eng::Quat(1, 0, 0, 0));
    filter = panel->addComponent<eng::MeshFilter>();
    filter->setSharedMesh(grid(1.0f, 2.0f, -2.2f, 0.1f));
    rest.assign(filter->sharedMesh()->vertices().begin(), filter->sharedMesh()->vertices().end());
    v->_damage.deformMesh.meshes = {filter};
    v->gameObject()->setActive(false);  // enable again: the undeformed mesh is recorded
    v->gameObject()->setActive(true);
    world.run(0.5);
  }
  // A contact begun at a world point on the rear with the wall's relative velocity (+z: the
  // vehicle backs into it at `speed`).
  void hit(Vec3 point, float speed) {
    eng::Collision c;
    c.relativeVelocity = {0, 0, speed};
    eng::ContactPoint p;
    p.point = point;
    p.normal = {0, 0, 1};
    p.thisCollider = v->gameObject()->getComponent<eng::BoxCollider>();
    c.contacts.push_back(p);
    v->onCollisionEnter(c);
  }
  Vec3 rearPoint(float x, float y) const { return v->transform().transformPoint({x, y, -2.2f}); }
  const eng::Mesh& panelMesh() const { return *filter->sharedMesh(); }

  vehicletest::World world;
  KoVehicleController* v = nullptr;
  eng::MeshFilter* filter = nullptr;
  std::vector<Vec3> rest;
};

TEST_F(Damage, ContactsUpTo5MetresPerSecondDoNothingFasterOnesCostTheirSpeed) {
  const float life = v->vehicleLife;
  hit(rearPoint(0, 1), 5.0f);
  EXPECT_EQ(v->vehicleLife, life);
  EXPECT_EQ(v->damage().pendingImpacts(), 0);
  hit(rearPoint(0, 1), 5.1f);
  EXPECT_NEAR(v->vehicleLife, life - 5.1f, 1e-4f);
  EXPECT_EQ(v->damage().pendingImpacts(), 1);
  // A crash clip of the list on the collision source.
  ASSERT_NE(v->sounds().collision(), nullptr);
  bool known = false;
  for (const auto& clip : v->_sounds.collisionSounds)
    known = known || clip == v->sounds().collision()->clip;
  EXPECT_TRUE(known);
  // However many follow, life stops at 0.01.
  for (int k = 0; k < 40; ++k) hit(rearPoint(0, 1), 30);
  EXPECT_FLOAT_EQ(v->vehicleLife, game::VehicleDamage::kLowestLife);
}

TEST_F(Damage, ImpactsWithinOnePassBecomeOneDentAtTheirAveragedPoint) {
  hit(rearPoint(-0.6f, 1.0f), 12);
  hit(rearPoint(0.6f, 1.0f), 12);  // same step: both go into the same pass
  world.run(1.0);
  EXPECT_EQ(v->damage().dents(), 1);
  EXPECT_EQ(v->damage().pendingImpacts(), 0);
  // The deepest vertex is at the average (0, 1), not at either contact.
  const auto verts = panelMesh().vertices();
  size_t deepest = 0;
  for (size_t i = 0; i < rest.size(); ++i)
    if (glm::length(verts[i] - rest[i]) > glm::length(verts[deepest] - rest[deepest])) deepest = i;
  EXPECT_NEAR(rest[deepest].x, 0, 0.051f);
  EXPECT_NEAR(rest[deepest].y, 1, 0.051f);
  // Pushed in (towards the centre of mass: +z at the rear), never beyond 2 × hitDamage.
  EXPECT_GT(verts[deepest].z, rest[deepest].z);
  EXPECT_LE(largestMove(panelMesh(), rest), 2 * v->_damage.deformMesh.hitDamage + 1e-5f);
  // The holder has its own dented copy and its bounds follow.
  EXPECT_TRUE(filter->hasOwnMesh());
  EXPECT_GT(panelMesh().bounds().max().z, -2.2f + 0.01f);
}

TEST_F(Damage, ReachGrowsWithSpeedUpToItsCap) {
  // The farthest moved vertex (squared distance from the contact, in the panel's space).
  auto reachAt = [&](float kmh) {
    v->gameObject()->setActive(false);  // undented again
    v->gameObject()->setActive(true);
    v->KMh = kmh;
    v->damage().DeformMesh(*v, 0, rearPoint(0, 1), {0, 0, 0.3f});
    float farthest = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
      if (glm::length(panelMesh().vertices()[i] - rest[i]) < 1e-6f) continue;
      const Vec3 p = rest[i];
      farthest = std::max(farthest, p.x * p.x + (p.y - 1) * (p.y - 1));
    }
    return farthest;
  };
  const float a = v->_damage.deformMesh.areaOfDeformation;  // 0.5
  const float capKmh = 0.7f / (0.018f * a);
  const float cases[][2] = {
      {0, a}, {40, a * (1 + 40 * a * 0.018f)}, {capKmh + 10, 1.7f * a}, {300, 1.7f * a}};
  for (const auto& c : cases) {
    const float reach = reachAt(c[0]);
    // Within the squared reach, and no farther inside it than the 0.1 m grid allows.
    EXPECT_LT(reach, c[1] + 1e-4f) << c[0] << " km/h";
    EXPECT_GT(reach, c[1] - 0.12f) << c[0] << " km/h";
  }
}

TEST_F(Damage, ADentIsSizedByTheSpeedOfTheCrashNotWhatIsLeftAtThePass) {
  v->KMh = 60;  // the speed the contact began at; the vehicle itself stands (KMh is 0 again)
  hit(rearPoint(0, 1), 16);
  world.run(0.5);
  ASSERT_EQ(v->damage().dents(), 1);
  float farthest = 0;
  for (size_t i = 0; i < rest.size(); ++i)
    if (glm::length(panelMesh().vertices()[i] - rest[i]) > 1e-6f)
      farthest = std::max(farthest, rest[i].x * rest[i].x + (rest[i].y - 1) * (rest[i].y - 1));
  const float a = v->_damage.deformMesh.areaOfDeformation;
  EXPECT_GT(farthest, 1.3f * a);  // 1.54 × a at 60 km/h; below a at rest
}

TEST_F(Damage, DisablingPutsTheUndentedMeshBack) {
  hit(rearPoint(0, 1), 15);
  world.run(0.5);
  ASSERT_EQ(v->damage().dents(), 1);
  ASSERT_GT(largestMove(panelMesh(), rest), 0.05f);
  const float life = v->vehicleLife;
  v->gameObject()->setActive(false);
  EXPECT_EQ(largestMove(panelMesh(), rest), 0);
  v->gameObject()->setActive(true);
  EXPECT_EQ(v->vehicleLife, life);  // life is the business of repairs, not of disabling
}

TEST_F(Damage, AnImpactShakesTheLiveCameraByItsStyleAndPutsItBack) {
  hit(rearPoint(0, 1), 10);  // nobody drives: no live camera, nothing moves
  v->EnterInVehicle(true);
  v->cameras().select(*v, 7);  // the look-at camera: half the tremor, put back afterwards
  world.run(0.5);
  eng::Camera* camera = v->_cameras.vehicleCameras[7]._camera.get();
  ASSERT_NE(camera, nullptr);
  const Vec3 before = camera->transform().position();
  hit(rearPoint(0, 1), 10);
  const Vec3 shaken = camera->transform().position();
  const float limit = 0.5f * v->_cameras.cameraSettings.impactTremor;
  EXPECT_GT(glm::length(shaken - before), 0);
  for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::fabs(shaken[axis] - before[axis]), limit);
  world.run(0.2);
  EXPECT_NEAR(glm::length(camera->transform().position() - before), 0, 1e-3f);
}

TEST_F(Damage, ContactsThroughTheParentAndEmptyContactsAreIgnored) {
  const float life = v->vehicleLife;
  eng::Collision empty;
  empty.relativeVelocity = {0, 0, 20};
  v->onCollisionEnter(empty);
  EXPECT_EQ(v->vehicleLife, life);
  // Carried by a parent: a contact taken by the parent's collider does not count.
  eng::GameObject* carrier = world.scene().createObject("Carrier");
  auto* carrierBox = carrier->addComponent<eng::BoxCollider>();
  v->transform().setParent(carrier, true);
  eng::Collision c;
  c.relativeVelocity = {0, 0, 20};
  eng::ContactPoint p;
  p.point = rearPoint(0, 1);
  p.normal = {0, 0, 1};
  p.thisCollider = carrierBox;
  c.contacts.push_back(p);
  v->onCollisionEnter(c);
  EXPECT_EQ(v->vehicleLife, life);
}

TEST(Deformar, DentsAnyRigidBodyWithoutLifeOrMinimumSpeedAndUndentsOnDisable) {
  vehicletest::World world;
  world.addGround("Ground", {0, -0.5f, 0}, {100, 1, 100});
  eng::GameObject* bin = world.scene().createObject("Bin");
  bin->transform().setPosition({0, 3, 0});
  bin->addComponent<eng::Rigidbody>()->setIsKinematic(true);
  auto* box = bin->addComponent<eng::BoxCollider>();
  eng::GameObject* skin = world.scene().createObject("Skin", bin);
  auto* filter = skin->addComponent<eng::MeshFilter>();
  filter->setSharedMesh(grid(1.0f, 2.0f, 0, 0.1f));
  const std::vector<Vec3> rest(filter->sharedMesh()->vertices().begin(),
                               filter->sharedMesh()->vertices().end());
  bin->setActive(false);
  auto* d = bin->addComponent<game::Deformar>();
  d->meshes = {filter};
  bin->setActive(true);
  world.run(0.5);

  auto hit = [&](Vec3 localPoint, float speed) {
    eng::Collision c;
    c.relativeVelocity = {0, 0, -speed};  // something flies in from +z
    eng::ContactPoint p;
    p.point = bin->transform().transformPoint(localPoint);
    p.normal = {0, 0, -1};
    p.thisCollider = box;
    c.contacts.push_back(p);
    d->onCollisionEnter(c);
  };
  // Without colliders listed the component does nothing.
  hit({0, 1, 0}, 3);
  world.run(0.5);
  EXPECT_EQ(d->dents(), 0);
  EXPECT_EQ(d->somaDosImpactos, 0);

  d->colisores = {box};
  d->danoPorBatida = 1;
  d->areaDeDeform = 0.25f;
  d->MaximaDistorcao = 0.05f;
  hit({0, 1, 0}, 3);  // 3 m/s: slower than any vehicle impact, still a dent
  hit({0, 1, 0}, 3);
  world.run(0.5);
  EXPECT_EQ(d->dents(), 1);
  int moved = 0;
  EXPECT_NEAR(largestMove(*filter->sharedMesh(), rest, &moved), 0.05f, 1e-4f);
  EXPECT_GT(moved, 0);
  // Each moved vertex lies within the reach (squared distance 0.25 of the contact).
  for (size_t i = 0; i < rest.size(); ++i) {
    if (glm::length(filter->sharedMesh()->vertices()[i] - rest[i]) > 1e-6f) {
      EXPECT_LT(rest[i].x * rest[i].x + (rest[i].y - 1) * (rest[i].y - 1), 0.25f);
      EXPECT_LT(filter->sharedMesh()->vertices()[i].z, 0);  // along the impact velocity
    }
  }
  bin->setActive(false);
  EXPECT_EQ(largestMove(*filter->sharedMesh(), rest), 0);
}

}  // namespace
