// The first-person walker: it becomes the scene controller's player and hides while a vehicle
// is driven; walking and running speeds with the per-step limit on the velocity change; jumps
// only from the ground; the camera's pitch limit.
#include <cmath>

#include "engine/physics/rigidbody.h"
#include "game/player/ko_rigidbody_controller.h"
#include "tests/support/scene_fixture.h"

namespace game::test {
namespace {

using eng::KeyCode;
using eng::Vec3;

std::string walkerJson(Vec3 position) {
  return "{\"name\":\"Walker\",\"position\":" + SceneFixture::vec(position) +
         ",\"components\":[{\"type\":\"KoRigidbodyController\"}],"
         "\"children\":[{\"name\":\"Eye\",\"components\":[{\"type\":\"Camera\"}]}]}";
}

class WalkerTest : public SceneFixture {
 protected:
  // On foot on the ground (no vehicle in the scene).
  void loadOnFoot() {
    load(",\"_StartingMode\":0", {walkerJson(Vec3(0, 0.05f, 0))});
    frames(30);  // settles on the ground
  }
  eng::GameObject* walker() { return object("Walker"); }
  KoRigidbodyController* walkerController() {
    return walker()->getComponent<KoRigidbodyController>();
  }
  eng::Rigidbody* body() { return walker()->getComponent<eng::Rigidbody>(); }
};

TEST_F(WalkerTest, BecomesThePlayerAndHidesWhenEnabledWhileAVehicleIsDriven) {
  VehicleSpec car;
  car.kinematic = true;
  load(",\"_StartingMode\":1,\"startingVehicleName\":\"Car\"",
       {vehicleJson(car), walkerJson(Vec3(-5, 0.05f, 0))});
  frames(2);
  EXPECT_EQ(controller()->player.get(), walker()) << "no player was set: the walker is it";
  ASSERT_EQ(vehicle("Car")->_vehicleState, KoVehicleController::isPlayer);
  EXPECT_FALSE(walker()->activeSelf()) << "the scene starts in the vehicle";
  walker()->setActive(true);
  EXPECT_FALSE(walker()->activeSelf()) << "enabled while driving: hidden again at once";
  // Set up as the walker needs: camera at eye height, an upright capsule body.
  eng::GameObject* eye = object("Walker/Eye");
  EXPECT_EQ(walkerController()->cameraFPS(), eye);
  EXPECT_FLOAT_EQ(eye->transform().localPosition().y, KoRigidbodyController::kEyeHeight);
  EXPECT_EQ(body()->constraints(), eng::FreezeRotation);
  EXPECT_FALSE(body()->useGravity());
  EXPECT_FLOAT_EQ(body()->mass(), KoRigidbodyController::kMass);
}

TEST_F(WalkerTest, WalksAndRunsAtItsSpeedsWithALimitedChangePerStep) {
  struct Case {
    bool run;
    float speed;
  };
  for (const Case c : {Case{false, 3}, Case{true, 6}}) {
    SCOPED_TRACE(c.run ? "running" : "walking");
    scene = &engine.newScene("Walk");
    loadOnFoot();
    keyboard.setAxis("Vertical", 1);
    keyboard.hold(KeyCode::LeftShift, c.run);
    Vec3 previous = body()->velocity();
    float largestChange = 0;
    for (int i = 0; i < 120; ++i) {
      frames(1);
      const Vec3 v = body()->velocity();
      largestChange = std::max(largestChange,
                               std::max(std::fabs(v.x - previous.x), std::fabs(v.z - previous.z)));
      previous = v;
    }
    const float horizontal = std::hypot(previous.x, previous.z);
    // Ground friction takes a little off each step.
    EXPECT_NEAR(horizontal, c.speed, 0.1f * c.speed);
    EXPECT_LE(largestChange, c.speed + 1e-3f);
    // It moves along its own forward axis (+z).
    EXPECT_GT(walker()->transform().position().z, 0.8f * c.speed * 1.5f);
    keyboard.releaseAll();
  }
}

TEST_F(WalkerTest, JumpsFromTheGroundButNotInTheAir) {
  loadOnFoot();
  tap(KeyCode::Space);
  const float up = body()->velocity().y;
  EXPECT_GT(up, 3.5f) << "about the jump speed of 5 m/s, less the fall since";
  frames(10);
  const float before = body()->velocity().y;
  tap(KeyCode::Space);  // airborne: ignored, not kept for the landing
  EXPECT_LT(body()->velocity().y, before);
  frames(90);
  EXPECT_TRUE(walkerController()->isGrounded());
  EXPECT_NEAR(body()->velocity().y, 0, 0.2f) << "landed, and no saved jump went off";
}

TEST_F(WalkerTest, PitchStopsAtTheLimitEitherWay) {
  loadOnFoot();
  for (float input : {1.0f, -1.0f}) {
    keyboard.setAxis("Mouse Y", input);
    frames(120);
    EXPECT_FLOAT_EQ(walkerController()->pitch(), input * walkerController()->maxAngle);
  }
}

}  // namespace
}  // namespace game::test
