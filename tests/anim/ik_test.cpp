// Two-bone hand IK: the solver on points and transforms (reach, elbow towards the hint,
// bone lengths kept, unreachable targets), and the animator's IK pass driven from the IK
// callback of a component, as the driver's hands on the steering wheel are.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/anim_module.h"
#include "engine/anim/animator.h"
#include "engine/anim/register_anim.h"
#include "engine/anim/two_bone_ik.h"
#include "engine/core/core.h"
#include "engine/math/rotation.h"

namespace eng {
namespace {

TEST(TwoBoneIkTest, ReachesWithTheElbowTowardsTheHintAndKeepsBoneLengths) {
  // Shoulder at the origin, upper arm 0.3 m and forearm 0.25 m hanging down.
  const Vec3 a(0, 0, 0), b(0, -0.3f, 0), c(0, -0.55f, 0);
  struct Case {
    Vec3 target;
    Vec3 hint;
    bool reachable;
  };
  const Case cases[] = {
      {{0.2f, -0.2f, 0.3f}, {0.5f, -0.5f, 0}, true},  // elbow out to the side
      {{0.0f, 0.0f, 0.4f}, {0, -1, 0}, true},         // straight ahead, elbow down
      {{0.1f, 0.3f, 0.1f}, {0, 0, -1}, true},         // up, elbow back
      {{0.0f, -0.2f, 1.5f}, {0, -1, 0}, false},       // too far: straight towards it
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.target.z);
    Vec3 elbow, hand;
    TwoBoneIk::solvePoints(a, b, c, k.target, k.hint, 1.0f, elbow, hand);
    EXPECT_NEAR(glm::length(elbow - a), 0.3f, 1e-4f);
    EXPECT_NEAR(glm::length(hand - elbow), 0.25f, 1e-4f);
    if (k.reachable) {
      EXPECT_NEAR(glm::length(hand - k.target), 0.0f, 1e-4f);
      // The elbow lies on the hint's side of the shoulder-target line.
      Vec3 axis = glm::normalize(k.target - a);
      Vec3 bendE = (elbow - a) - axis * glm::dot(elbow - a, axis);
      Vec3 bendH = (k.hint - a) - axis * glm::dot(k.hint - a, axis);
      EXPECT_GT(glm::dot(bendE, bendH), 0.0f);
    } else {
      Vec3 dir = glm::normalize(k.target - a);
      EXPECT_NEAR(glm::dot(glm::normalize(hand - a), dir), 1.0f, 1e-4f);
      EXPECT_NEAR(glm::length(hand - a), 0.55f, 1e-3f);
    }
  }
  // Without a hint the arm keeps bending the way it already bends.
  Vec3 elbow, hand;
  TwoBoneIk::solvePoints(a, {0.1f, -0.28f, 0}, {0, -0.5f, 0}, {0, -0.3f, 0.2f}, {}, 0.0f, elbow,
                         hand);
  EXPECT_GT(elbow.x, 0.0f);
}

// Reaches for the wheel rim in the IK callback, like the driver's hands.
class WheelGrip : public Component {
  ENG_COMPONENT(WheelGrip, Component)
 public:
  Handle<Animator> animator;
  Vec3 grip{0.25f, -0.1f, 0.35f};  // the rim, in the driver's space
  bool active = true;
  int calls = 0;
  void onAnimatorIK(int) override {
    ++calls;
    Animator* a = animator.get();
    if (!a || !active) return;
    a->setIKPosition(AvatarIKGoal::RightHand, transform().transformPoint(grip));
    a->setIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    a->setIKRotation(AvatarIKGoal::RightHand, math::angleAxis(90, {0, 0, 1}));
    a->setIKRotationWeight(AvatarIKGoal::RightHand, 1.0f);
    a->setIKHintPosition(AvatarIKHint::RightElbow, transform().transformPoint({0.6f, -0.4f, 0.0f}));
    a->setIKHintPositionWeight(AvatarIKHint::RightElbow, 1.0f);
  }
};

TEST(AnimatorIkTest, HandGoalsSetInTheIkCallbackBendTheArmForThatFrame) {
  registerAnimTypes();
  ComponentRegistry::add<WheelGrip>();
  Engine engine;
  AnimModule module;
  engine.addModule(&module);
  Scene& s = engine.newScene("T");
  GameObject* driver = s.createObject("Motorista");
  driver->transform().setPosition({1, 1, 0});
  GameObject* shoulder = s.createObject("RightUpperArm", driver);
  GameObject* forearm = s.createObject("RightLowerArm", shoulder);
  forearm->transform().setLocalPosition({0, -0.3f, 0});
  GameObject* hand = s.createObject("RightHand", forearm);
  hand->transform().setLocalPosition({0, -0.25f, 0});
  auto* anim = driver->addComponent<Animator>();
  // An idle state that sways the shoulder: the IK starts from the animated pose each frame.
  auto c = std::make_shared<AnimatorController>();
  std::string error;
  c->addState("Idle", AnimationClip::fromJson(R"({"length": 2, "loop": true, "curves": [
      {"path": "RightUpperArm", "property": "localEulerAngles.x", "keys": [[0, 0], [1, 10], [2, 0]]}]})",
                                              "idle", error));
  anim->setController(c);
  anim->rightUpperArm = shoulder;
  anim->rightLowerArm = forearm;
  anim->rightHand = hand;
  auto* grip = driver->addComponent<WheelGrip>();
  grip->animator = anim;

  for (int i = 0; i < 30; ++i) {
    grip->grip.z = 0.35f + 0.002f * i;  // the wheel turns under the hand
    engine.frame(1 / 60.f);
    Vec3 want = driver->transform().transformPoint(grip->grip);
    ASSERT_NEAR(glm::length(hand->transform().position() - want), 0.0f, 1e-4f) << i;
    EXPECT_NEAR(glm::length(forearm->transform().localPosition()), 0.3f, 1e-5f);
    EXPECT_GT(forearm->transform().position().x, driver->transform().position().x);  // elbow out
  }
  EXPECT_EQ(grip->calls, 30);
  EXPECT_NEAR(math::angleBetween(hand->transform().rotation(), math::angleAxis(90, {0, 0, 1})),
              0.0f, 0.05f);

  // Goals last one frame: without them the arm returns to the animated pose.
  grip->active = false;
  engine.frame(1 / 60.f);
  Vec3 down = shoulder->transform().rotation() * Vec3(0, -1, 0);
  EXPECT_NEAR(
      glm::length(hand->transform().position() - (shoulder->transform().position() + down * 0.55f)),
      0.0f, 1e-3f);
  EXPECT_NEAR(std::abs(shoulder->transform().localEulerAngles().y), 0.0f, 1e-3f);
  engine.removeModule(&module);
}

}  // namespace
}  // namespace eng
