// The third-person character: the behaviour manager's choice rules (default, current, the
// temporary lock, overriding), walking with the stick relative to the camera with the speed fed
// to the animator, and aiming that overrides walking and hands it back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_loader.h"
#include "engine/physics/rigidbody.h"
#include "game/player/basic_behaviour_mobile.h"
#include "game/player/move_behaviour.h"
#include "tests/support/engine_world.h"
#include "tests/support/game_types.h"

namespace game::test {
namespace {

using eng::Vec3;

// A behaviour that records what the manager asked of it.
class Probe : public GenericBehaviour {
  ENG_COMPONENT(Probe, GenericBehaviour)

 public:
  // These write the inherited fields directly, so a test can give two probes different codes and
  // deny sprinting without a real behaviour.
  void setCode(int c) { behaviourCode_ = c; }
  void setCanSprint(bool s) { canSprint_ = s; }
  // The hooks only count, so a test compares totals around a stretch of frames and needs no exact
  // number of physics steps.
  void LocalFixedUpdate() override { ++fixedSteps; }
  void OnOverride() override { ++overridden; }
  int fixedSteps = 0;
  int overridden = 0;
};

class ThirdPersonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::registerGameTypes();
    // gtest builds a new fixture for each test, while this flag lasts for the whole process, so
    // Probe is registered once.
    static bool registered = false;
    if (!registered) {
      eng::ComponentRegistry::add<Probe>();
      registered = true;
    }
  }
  // The character of the demo scene: capsule body, manager, walking and aiming, its model and
  // orbit camera, on a flat ground.
  void loadCharacter() {
    // The ground box is 1 high and centred at -0.5, so its top is at y = 0. The capsule's centre
    // is half its height (0.875 of 1.75), which puts its lowest point at the Walker's origin, 0.02
    // above the ground.
    const std::string text = R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
      {"name": "Walker", "position": [0, 0.02, 0], "components": [
        {"type": "Rigidbody", "mass": 70, "constraints": 112},
        {"type": "CapsuleCollider", "height": 1.75, "radius": 0.3, "center": [0, 0.875, 0]},
        {"type": "BasicBehaviourMobile", "playerCamera": "@Walker/Camera"},
        {"type": "MoveBehaviour"}, {"type": "AimBehaviourBasicMobile"}],
       "children": [
        {"name": "Body", "model": "models/person.glb", "components": [{"type": "Animator", "controller": "animations/person_walker"}]},
        {"name": "Camera", "components": [{"type": "Camera"}, {"type": "ThirdPersonOrbitCam", "player": "@Walker"}]}]}]})";
    const eng::SceneLoadResult r = eng::SceneLoader::loadString(world.scene(), text, "walker.json");
    ASSERT_EQ(r.errorCount, 0);
    // Lets the body close the 0.02 gap and settle before a test records its start position.
    world.frames(10);
  }
  eng::GameObject* walker() { return world.scene().findByPath("Walker"); }

  support::EngineWorld world{"ThirdPerson", support::WorldModules{.input = true, .audio = false}};
};

TEST_F(ThirdPersonTest, BehaviourChoiceFollowsTheRegistrationLockAndOverrideRules) {
  eng::GameObject* o = world.scene().createObject("Character");
  // This scene has no ground, so with gravity the body would fall while the frames run.
  o->addComponent<eng::Rigidbody>()->setUseGravity(false);
  auto* m = o->addComponent<BasicBehaviourMobile>();
  auto* walk = o->addComponent<Probe>();
  auto* aim = o->addComponent<Probe>();
  walk->setCode(1);
  aim->setCode(2);
  world.frames(1);
  m->SubscribeBehaviour(walk);
  m->SubscribeBehaviour(aim);
  // Code 1 becomes both default and current. Registering 2 then takes over, registering 1 is
  // ignored because 2 is not the default, and unregistering 2 falls back to 1.
  m->RegisterDefaultBehaviour(1);
  m->RegisterBehaviour(2);
  EXPECT_TRUE(m->IsCurrentBehaviour(2)) << "the default was current";
  m->RegisterBehaviour(1);
  EXPECT_TRUE(m->IsCurrentBehaviour(2)) << "only from the default";
  m->UnregisterBehaviour(2);
  EXPECT_TRUE(m->IsCurrentBehaviour(1));

  // The first lock wins, so the request for 1 changes nothing. The status asks whether some other
  // code holds the lock: true for 1, false for the holder 2.
  m->LockTempBehaviour(2);
  m->LockTempBehaviour(1);
  EXPECT_TRUE(m->GetTempLockStatus(1)) << "2 holds it, not 1";
  EXPECT_FALSE(m->GetTempLockStatus(2));
  m->UnlockTempBehaviour(1);
  EXPECT_TRUE(m->GetTempLockStatus(1)) << "only its holder unlocks";
  m->UnlockTempBehaviour(2);
  EXPECT_FALSE(m->GetTempLockStatus());

  // Taken before the override, so any step that walk still ran during the next six frames would
  // show.
  const int before = walk->fixedSteps;
  EXPECT_TRUE(m->OverrideWithBehaviour(aim));
  EXPECT_FALSE(m->OverrideWithBehaviour(aim)) << "already overriding";
  EXPECT_EQ(walk->overridden, 1) << "the current behaviour is told once";
  world.frames(6);
  EXPECT_EQ(walk->fixedSteps, before) << "overridden: the current one does not run";
  EXPECT_GT(aim->fixedSteps, 0);
  // Revoking succeeds once; the second call finds aim no longer overriding and returns false.
  EXPECT_TRUE(m->RevokeOverridingBehaviour(aim));
  EXPECT_FALSE(m->RevokeOverridingBehaviour(aim));
  world.frames(6);
  EXPECT_GT(walk->fixedSteps, before);

  // By now aim is neither current nor overriding, so a single subscribed behaviour is enough to
  // deny sprinting.
  aim->setCanSprint(false);
  EXPECT_FALSE(m->CanSprint());
}

TEST_F(ThirdPersonTest, WalksWhereTheStickPointsAndTheAnimatorFollowsTheSpeed) {
  loadCharacter();
  const Vec3 start = walker()->transform().position();
  world.keyboard.setAxis("Vertical", 1);
  world.frames(120);
  auto* move = walker()->getComponent<MoveBehaviour>();
  // The tolerance is a fraction of runSpeed, so it scales if that speed is retuned.
  EXPECT_NEAR(move->speed(), move->runSpeed, 0.15f * move->runSpeed);
  const Vec3 moved = walker()->transform().position() - start;
  EXPECT_GT(moved.z, 4) << "forwards is the camera's view (it starts looking along +z)";
  EXPECT_LT(std::fabs(moved.y), 0.1f) << "on the ground";
  // The Animator sits on the Body child, not on the Walker that holds the behaviours.
  auto* anim = walker()->find("Body")->getComponent<eng::Animator>();
  EXPECT_GT(anim->getFloat("Speed"), 2.4f) << "fast enough for the run clip";
  world.keyboard.releaseAll();
  // The animator's value gets 90 frames to die down after the release, since it need not drop at
  // once.
  world.frames(90);
  EXPECT_LT(anim->getFloat("Speed"), 0.1f) << "standing: idle";
}

TEST_F(ThirdPersonTest, AimingOverridesWalkingAndHandsItBack) {
  loadCharacter();
  auto* m = walker()->getComponent<BasicBehaviourMobile>();
  auto* aim = walker()->getComponent<AimBehaviourBasicMobile>();
  world.keyboard.setAxis("Aim", 1);
  world.frames(2);  // released within 0.05 s: the aim-on sequence still runs
  world.keyboard.releaseAll();
  world.frames(3);
  // Five frames in, the sequence may have reached either sign of aiming, so one of them is enough.
  EXPECT_TRUE(aim->aiming() || m->IsOverriding(aim));
  world.frames(60);
  EXPECT_FALSE(aim->aiming());
  // Asked without an argument, so no behaviour at all may be left overriding, not just aim.
  EXPECT_FALSE(m->IsOverriding()) << "the aim-off sequence followed";
}

}  // namespace
}  // namespace game::test
