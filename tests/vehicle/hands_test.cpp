// The driver's hands on the steering wheel: the wheel angle comes from the wheel's actual turn,
// the hand goals follow the grip stages, the IK pass puts the hands on them, and a goal beyond
// the arm's reach straightens the arm towards it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/core.h"
#include "engine/math/rotation.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/system_mao.h"
#include "tests/vehicle/vehicle_fixture.h"

using game::KoVehicleController;
using game::System_Mao;

namespace {

constexpr const char* kArm = "Cab/Driver/Hips/Spine/Chest/Shoulder";

class CityBusDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    world.addGround("Ground", {0, -0.5f, 0}, {400, 1, 400});
    auto r = eng::SceneLoader::loadString(world.scene(), R"({"objects": [
        {"template": "Templates/CityBus", "name": "CityBus", "position": [0, 0.3, 0]}]})",
                                          "bus.json");
    ASSERT_EQ(r.errorCount, 0);
    bus = world.findVehicle("CityBus");
    ASSERT_NE(bus, nullptr);
    bus->EnterInVehicle(true);
    world.run(0.5);
    hands = bus->gameObject()->find("Cab/Driver")->getComponent<System_Mao>();
    ASSERT_NE(hands, nullptr);
    wheel = bus->_steeringWheel.steeringWheelObject.get();
    ASSERT_NE(wheel, nullptr);
  }
  // Holds a steering input until the wheel has settled.
  void steer(float input) {
    for (int i = 0; i < 150; ++i) {
      bus->horizontalInput = input;
      world.run(1.0 / 60);
    }
  }
  eng::Vec3 joint(char side, const char* below = "") {
    return bus->gameObject()->find(std::string(kArm) + side + below)->transform().position();
  }
  eng::Vec3 wrist(char side) {
    return joint(side, side == 'R' ? "/ElbowR/WristR" : "/ElbowL/WristL");
  }
  vehicletest::World world;
  KoVehicleController* bus = nullptr;
  System_Mao* hands = nullptr;
  eng::GameObject* wheel = nullptr;
};

TEST_F(CityBusDriver, HandsFollowTheWheelsActualTurnAndReachTheRim) {
  // The base grips' rest places on the rim, in the frame of the column (which does not turn).
  eng::Transform& column = *wheel->transform().parent();
  const eng::Vec3 restRight =
      column.inverseTransformPoint(hands->rightIkTarget->transform().position());
  const eng::Vec3 restLeft =
      column.inverseTransformPoint(hands->leftIkTarget->transform().position());
  const float restTurn = wheel->transform().localEulerAngles().y;
  for (float input : {-0.05f, 0.0f, 0.04f, 0.25f, -0.3f, 0.38f}) {
    steer(input);
    // The angle is the visible wheel's turn, and it moves with the steering.
    float turn = wheel->transform().localEulerAngles().y - restTurn;
    turn = std::remainder(turn, 360.0f);
    const float theta = hands->steerangle;
    EXPECT_NEAR(std::remainder(theta - turn, 360.0f), 0, 0.1f) << input;
    EXPECT_NEAR(theta, bus->angleVolantIntern * bus->_steeringWheel.numberOfTurns * 360, 0.01f);
    if (input != 0) {
      EXPECT_GT(std::fabs(theta), 15) << input;
    }
    // Within +-40 degrees both hands hold their base grips: the rim points turned by theta.
    if (std::fabs(theta) < 40) {
      const eng::Quat turned = eng::math::angleAxis(theta, {0, 1, 0});
      EXPECT_LT(glm::length(hands->rightIkTarget->transform().position() -
                            column.transformPoint(turned * restRight)),
                1e-3f)
          << theta;
      EXPECT_LT(glm::length(hands->leftIkTarget->transform().position() -
                            column.transformPoint(turned * restLeft)),
                1e-3f)
          << theta;
    }
    // The IK pass puts each hand on its goal.
    EXPECT_LT(glm::length(wrist('R') - hands->rightIkTarget->transform().position()), 0.015f)
        << theta;
    EXPECT_LT(glm::length(wrist('L') - hands->leftIkTarget->transform().position()), 0.015f)
        << theta;
  }
}

TEST_F(CityBusDriver, AGoalBeyondReachStraightensTheArmTowardsIt) {
  // Near -315 degrees the right hand's grip has gone round to the far side of the wheel.
  steer(-0.5f);
  const eng::Vec3 goal = hands->rightIkTarget->transform().position();
  const eng::Vec3 shoulder = joint('R'), elbow = joint('R', "/ElbowR"), hand = wrist('R');
  const float upper = glm::length(elbow - shoulder), lower = glm::length(hand - elbow);
  ASSERT_GT(glm::length(goal - shoulder), upper + lower + 0.02f) << "the goal is within reach";
  // Straight (the bone lengths kept) and pointing at the goal.
  EXPECT_NEAR(glm::length(hand - shoulder), upper + lower, 2e-3f);
  EXPECT_GT(glm::dot(glm::normalize(hand - shoulder), glm::normalize(goal - shoulder)),
            std::cos(glm::radians(1.0f)));
  EXPECT_TRUE(std::isfinite(hand.x) && std::isfinite(hand.y) && std::isfinite(hand.z));
}

// The grip stages on a small figure: goals and grip points at known places under a parent,
// flags read back from the figure's animator.
class GripStages : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Scene& s = world.scene();
    figure = s.createObject("Figure");
    rim = s.createObject("Rim");
    auto controller = std::make_shared<eng::AnimatorController>();
    controller->addParameter("rightOpen", eng::AnimatorParameterType::Bool);
    controller->addParameter("leftOpen", eng::AnimatorParameterType::Bool);
    animator = figure->addComponent<eng::Animator>();
    animator->setController(controller);
    hands = figure->addComponent<System_Mao>();
    auto point = [&](const char* name, eng::Vec3 at) {
      eng::GameObject* o = s.createObject(name, rim);
      o->transform().setLocalPosition(at);
      return eng::Handle<eng::GameObject>(o);
    };
    for (int i = 1; i <= 5; ++i) {
      const float k = static_cast<float>(i);
      right[i] = point(("R" + std::to_string(i)).c_str(), {k, 0, 0});
      left[i] = point(("L" + std::to_string(i)).c_str(), {-k, 0, 0});
    }
    hands->rightIkTarget = right[1];
    hands->rightIkTarget2 = right[2];
    hands->rightIkTarget3 = right[3];
    hands->rightIkTarget4 = right[4];
    hands->rightIkTarget5 = right[5];
    hands->leftIkTarget = left[1];
    hands->leftIkTarget2 = left[2];
    hands->leftIkTarget3 = left[3];
    hands->leftIkTarget4 = left[4];
    hands->leftIkTarget5 = left[5];
    hands->awake();  // records the goals' and grip points' rest poses
  }
  eng::Vec3 at(const eng::Handle<eng::GameObject>& o) { return o->transform().position(); }
  vehicletest::World world;
  eng::GameObject* figure = nullptr;
  eng::GameObject* rim = nullptr;
  eng::Animator* animator = nullptr;
  System_Mao* hands = nullptr;
  eng::Handle<eng::GameObject> right[6], left[6];
};

TEST_F(GripStages, HandsSlideAndGripAsTheAngleGrows) {
  struct Case {
    float theta;
    float steer, rightAngle, leftAngle;
    bool rightOpen, leftOpen;
    eng::Vec3 rightGoal;  // where the right goal is (the wrist turn offsets it along x)
  } cases[] = {
      // At rest both hands on their base grips.
      {0, 0, 0, 0, false, false, {1, 0, 0}},
      // Half way from the base grip to the second point; the left wrist has turned 35 degrees.
      {75, 75, 0, 35, true, false, {1.5f, 0, 0}},
      // Between the second and the third point.
      {105, 105, 0, 60, true, false, {2.5f, 0, 0}},
      // Gripping again just up from the third point.
      {150, 150, 0, 60, false, true, {3, 0, 0.078f}},
      // Turning left, the right hand lets go and reaches for its fourth point.
      {-125, -125, 60, 0, true, false, {0.922f + 0.5f * (4 - 0.922f), 0, 0}},
      // Beyond the limit: -340, the left hand's wrist straight again on its third point.
      {-400, -340, 60, 0, false, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    hands->placeHands(c.theta);
    EXPECT_FLOAT_EQ(hands->steerangle, c.steer) << c.theta;
    EXPECT_FLOAT_EQ(hands->rightHandAngle, c.rightAngle) << c.theta;
    EXPECT_FLOAT_EQ(hands->leftHandAngle, c.leftAngle) << c.theta;
    EXPECT_EQ(animator->getBool("rightOpen"), c.rightOpen) << c.theta;
    EXPECT_EQ(animator->getBool("leftOpen"), c.leftOpen) << c.theta;
    if (c.theta != -400) {
      EXPECT_LT(glm::length(at(right[1]) - c.rightGoal), 1e-4f) << c.theta;
    }
  }
  // Beyond -190 the right hand holds its fifth point, which itself turns with the wrist (the
  // hand follows the point's move of one frame on the next).
  hands->placeHands(-300);
  hands->placeHands(-300);
  EXPECT_LT(glm::length(at(right[1]) - at(right[5])), 1e-4f);
  EXPECT_NEAR(right[5]->transform().localPosition().z, -0.0016f * 20, 1e-5f);
}

TEST_F(GripStages, WithoutAVehicleAboveTheFigureTheHandsAreLeftAlone) {
  right[1]->transform().setPosition({7, 7, 7});
  world.run(2.0 / 60);
  EXPECT_EQ(at(right[1]), eng::Vec3(7, 7, 7));
}

}  // namespace
