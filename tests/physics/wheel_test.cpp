// Wheel collider scenarios on the four-wheel test body: settling, driving, braking, slopes,
// cornering, airborne wheels, run-time friction changes, and a long random drive.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/log.h"
#include "engine/math/rotation.h"
#include "engine/physics/sprung_mass.h"
#include "engine/physics/wheel_vehicle.h"
#include "tests/physics/test_vehicle.h"

namespace eng::test {
namespace {

constexpr float kDt = 0.02f;

// Pose on flat ground at y 0 with the springs at their target: kRestHeight is 0.2 + 0.15 + 0.35 =
// 0.7. Yaw 0 faces +z.
RigidPose onGround(float extraHeight = 0.0f, float yawDegrees = 0.0f) {
  return RigidPose{Vec3(0, TestVehicle::kRestHeight + extraHeight, 0),
                   math::angleAxis(yawDegrees, Vec3(0, 1, 0))};
}

float wheelSpeed(PhysicsWheel& w) {
  return w.rpm() / 60.0f * 6.2831853f * w.radius();
}

TEST(WheelCollider, DroppedVehicleSettlesAtTheTargetPositionAndStaysPut) {
  TestWorld t;
  t.ground();
  // Wheels fully extended and 0.1 m above the ground.
  float drop = TestVehicle::kTravel * 0.5f + 0.1f;
  // Full extension is 0.15 below the target, so the body starts at 0.7 + 0.25 = 0.95 and the tires
  // hang 0.1 clear of the ground.
  TestVehicle car(t.world, onGround(drop));
  float lowest = 1e9f;
  for (int i = 0; i < int(3.0f / kDt); ++i) {
    t.world.step(kDt);
    for (int w = 0; w < 4; ++w) lowest = std::min(lowest, car.wheel(w).extension());
  }
  EXPECT_GT(lowest, 0.02f) << "the suspension never bottoms out";
  float sprungSum = 0;
  for (int w = 0; w < 4; ++w) {
    PhysicsWheel& wheel = car.wheel(w);
    EXPECT_TRUE(wheel.isGrounded());
    // A plain spring would sag under a quarter of the car: 375 * 9.81 / 45000 = 0.08 m. Resting
    // within 0.01 m of the target needs the sprung weight to be carried at the target position as
    // well.
    EXPECT_NEAR(wheel.extension(), TestVehicle::kTravel * 0.5f, 0.01f) << "wheel " << w;
    EXPECT_NEAR(wheel.sprungMass(), TestVehicle::kMass / 4, 1.0f);
    WheelGroundHit hit;
    ASSERT_TRUE(wheel.getGroundHit(hit));
    EXPECT_NEAR(hit.force, wheel.sprungMass() * 9.81f, 0.02f * wheel.sprungMass() * 9.81f);
    sprungSum += wheel.sprungMass();
  }
  EXPECT_NEAR(sprungSum, TestVehicle::kMass, 0.01f);
  EXPECT_NEAR(glm::length(car.body().velocity()), 0.0f, 0.01f);

  Vec3 settled = car.body().pose().position;
  t.run(10.0f);
  EXPECT_LT(glm::length(car.body().pose().position - settled), 0.005f);
}

TEST(WheelCollider, MotorTorqueDrivesAndRpmMatchesTheRoadAtSteadySpeed) {
  TestWorld t;
  t.ground(0.0f, 2000.0f);
  TestVehicle car(t.world, onGround());
  // Two wheels at 400 / 0.35 give 2286 N, or 1.52 m/s² on 1500 kg; drag 0.1 balances that near
  // 15.2 m/s.
  car.body().setDrag(0.1f);  // a terminal speed of about 15 m/s for 2 × 400 N·m
  t.run(1.0f);
  car.setMotor(400);
  float previous = 0;
  for (int s = 1; s <= 40; ++s) {
    t.run(1.0f);
    if (s <= 5) {
      EXPECT_GT(car.forwardSpeed(), previous + 0.5f) << "accelerating at " << s << " s";
    }
    // Left at the value of second 39, so the check after the loop measures the gain of the last
    // second.
    if (s < 40) previous = car.forwardSpeed();
  }
  float v = car.forwardSpeed();
  ASSERT_GT(v, 12.0f);
  EXPECT_LT(v - previous, 0.2f) << "steady speed";
  for (int w = 0; w < 4; ++w) {
    EXPECT_NEAR(wheelSpeed(car.wheel(w)), v, 0.03f * v) << "wheel " << w;
    WheelGroundHit hit;
    ASSERT_TRUE(car.wheel(w).getGroundHit(hit));
    EXPECT_GT(hit.forwardSlip, -0.05f);
    if (w == TestVehicle::FrontRight || w == TestVehicle::FrontLeft) {
      EXPECT_LT(std::fabs(hit.forwardSlip), 0.05f) << "free rolling";
    } else {
      EXPECT_LT(hit.forwardSlip, 0.2f) << "driving, below the extremum";
    }
    EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.02f);
  }
}

TEST(WheelCollider, ForwardSlipGrowsUnderWheelSpin) {
  TestWorld t;
  t.ground();
  TestVehicle car(t.world, onGround());
  t.run(0.5f);
  // 6000 / 0.35 is about 17100 N per wheel, while the curve's peak of 1.5 × 1.5 on a resting load
  // of 3679 N allows about 8300 N.
  car.setMotor(6000);  // far beyond what the rear tires can put down
  t.run(0.5f);
  WheelGroundHit hit;
  ASSERT_TRUE(car.wheel(TestVehicle::RearLeft).getGroundHit(hit));
  EXPECT_GT(hit.forwardSlip, 1.5f) << "past the asymptote";
  EXPECT_GT(wheelSpeed(car.wheel(TestVehicle::RearLeft)), car.forwardSpeed() + 1.5f);
  EXPECT_GT(car.forwardSpeed(), 0.5f);
}

class BrakeLock : public ::testing::TestWithParam<float> {};

// The parameter is the brake torque per wheel. The test brakes, releases while still rolling, then
// brakes to a stop; the rpm checks are exact, so even a tiny backward spin fails.
TEST_P(BrakeLock, LocksAtOnceWithoutReversalAndRollsAgainWhenReleased) {
  TestWorld t;
  t.ground();
  TestVehicle car(t.world, onGround());
  t.run(0.5f);
  car.launch(15.0f);
  car.setBrake(GetParam());
  t.world.step(kDt);
  for (int w = 0; w < 4; ++w) EXPECT_EQ(car.wheel(w).rpm(), 0.0f) << "locked in the first step";
  float speed = car.forwardSpeed();
  for (int i = 0; i < 15; ++i) {
    t.world.step(kDt);
    for (int w = 0; w < 4; ++w) ASSERT_EQ(car.wheel(w).rpm(), 0.0f);
    EXPECT_LT(car.forwardSpeed(), speed);
    speed = car.forwardSpeed();
  }
  WheelGroundHit hit;
  ASSERT_TRUE(car.wheel(0).getGroundHit(hit));
  // Forward slip is the tire's surface speed minus the road speed, so at rpm 0 it is the negative
  // road speed.
  EXPECT_NEAR(hit.forwardSlip, -speed, 0.05f * speed) << "a locked wheel slips at road speed";

  car.setBrake(0);
  t.run(0.5f);
  for (int w = 0; w < 4; ++w)
    EXPECT_NEAR(wheelSpeed(car.wheel(w)), car.forwardSpeed(), 0.05f * car.forwardSpeed());

  car.setBrake(GetParam());
  float farthest = -1e9f;
  // Distance is measured along the direction held when the second braking starts, so later pitch
  // or yaw does not bend the axis.
  Vec3 forward = car.body().pose().rotation * Vec3(0, 0, 1);
  for (int i = 0; i < int(4.0f / kDt); ++i) {
    t.world.step(kDt);
    for (int w = 0; w < 4; ++w) ASSERT_EQ(car.wheel(w).rpm(), 0.0f) << "never turned backwards";
    float along = glm::dot(car.body().pose().position, forward);
    farthest = std::max(farthest, along);
    // After the stop the body pitches back on its springs about the stuck tires (some
    // centimetres at the centre of mass); it does not roll back.
    ASSERT_GT(along, farthest - 0.1f) << "step " << i;
  }
  EXPECT_LT(std::fabs(car.forwardSpeed()), 0.01f);
}

// Even the smaller torque is huge: on the wheel's 9.19 kg·m² it could change the spin by about 174
// rad/s in one of 30 sub-steps, while 15 m/s is just 43 rad/s. The brake must therefore stop at
// zero instead of subtracting its full effect.
INSTANTIATE_TEST_SUITE_P(Torques, BrakeLock, ::testing::Values(2.4e6f, 9e8f));

struct SlopeCase {
  const char* name;
  float yaw;    // degrees: 0 faces uphill, 180 downhill, 90 across
  float brake;  // N·m per wheel
};

class SlopeHold : public ::testing::TestWithParam<SlopeCase> {};

TEST_P(SlopeHold, BrakedVehicleCreepsLessThanACentimetrePerMinute) {
  const SlopeCase& c = GetParam();
  TestWorld t;
  Quat slope = math::angleAxis(-10.0f, Vec3(1, 0, 0));  // rises towards +z
  t.staticBox(Vec3(0, -1, 0), Vec3(100, 1, 100), slope);
  // The box turns about its centre, 1 m down, so its top lies 1 - cos 10° = 0.015 m above the
  // origin along the slope's normal. The extra 0.02 m clears that and starts the car about 5 mm
  // above rest.
  RigidPose pose{slope * Vec3(0, TestVehicle::kRestHeight + 0.02f, 0),
                 slope * math::angleAxis(c.yaw, Vec3(0, 1, 0))};
  TestVehicle car(t.world, pose);
  car.setBrake(c.brake);
  t.run(3.0f);
  Vec3 start = car.body().pose().position;
  t.run(60.0f);
  EXPECT_LT(glm::length(car.body().pose().position - start), 0.01f);
}

// The slope pulls with 1500 * 9.81 * sin 10° = 2555 N, which needs 894 N·m in total at radius
// 0.35; four brakes of 1000 can hold it.
INSTANTIATE_TEST_SUITE_P(Cases, SlopeHold,
                         ::testing::Values(SlopeCase{"uphill_holding_brake", 0, 1000},
                                           SlopeCase{"downhill_hand_brake", 180, 2.4e6f},
                                           SlopeCase{"across", 90, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WheelCollider, SteeringAt40KmhTurnsWithinTheSidewaysGripWithoutTipping) {
  TestWorld t;
  t.ground();
  TestVehicle car(t.world, onGround());
  t.run(0.5f);
  car.launch(40.0f / 3.6f);
  car.setSteer(20);
  Vec3 heading0 = car.body().pose().rotation * Vec3(0, 0, 1);
  float peakLateral = 0;
  Vec3 v = car.body().velocity();
  for (int i = 0; i < int(3.0f / kDt); ++i) {
    t.world.step(kDt);
    Vec3 nv = car.body().velocity();
    // Acceleration by finite difference over one step; taking out the part along the velocity and
    // the vertical part leaves the cornering force per mass.
    Vec3 a = (nv - v) / kDt;
    // Near standstill the velocity has no usable direction, and normalizing a zero vector would
    // give NaN.
    Vec3 dir = glm::length(nv) > 0.5f ? glm::normalize(nv) : Vec3(0, 0, 1);
    Vec3 lateral = a - dir * glm::dot(a, dir);
    lateral.y = 0;
    peakLateral = std::max(peakLateral, glm::length(lateral));
    v = nv;
    Vec3 up = car.body().pose().rotation * Vec3(0, 1, 0);
    ASSERT_GT(up.y, 0.94f) << "rolled over " << std::acos(up.y) * 57.3f << " degrees at step " << i;
  }
  // Sideways grip: peak coefficient 1.0 × stiffness 0.8 on the vehicle's weight.
  EXPECT_LT(peakLateral, 1.0f * 0.8f * 9.81f * 1.1f);
  EXPECT_GT(peakLateral, 0.5f * 0.8f * 9.81f) << "it does turn hard";
  Vec3 heading = car.body().pose().rotation * Vec3(0, 0, 1);
  EXPECT_GT(glm::cross(heading0, heading).y, -1.0f);  // turned right: heading rotated towards +x
  EXPECT_GT(heading.x, 0.3f);
  WheelGroundHit hit;
  ASSERT_TRUE(car.wheel(TestVehicle::FrontRight).getGroundHit(hit));
  EXPECT_LT(hit.sidewaysSlip, 0.0f) << "a right turn slips the front tires to the left";
}

TEST(WheelCollider, SidewaysSlipSignFollowsThePatchMotion) {
  TestWorld t;
  t.ground();
  TestVehicle car(t.world, onGround());
  t.run(0.5f);
  // The car faces +z, so all of this velocity is sideways. One step is needed before the wheel
  // reports a contact with the new motion.
  car.body().setVelocity(Vec3(2, 0, 0));  // shoved to the right
  t.world.step(kDt);
  WheelGroundHit hit;
  ASSERT_TRUE(car.wheel(0).getGroundHit(hit));
  EXPECT_GT(hit.sidewaysSlip, 1.0f);
  EXPECT_NEAR(hit.sidewaysDir.x, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.forwardDir.z, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
}

struct AirCase {
  const char* name;
  bool kinematic;  // held up, or falling freely far above the ground
};

class AirborneWheel : public ::testing::TestWithParam<AirCase> {};

TEST_P(AirborneWheel, ReportsNoGroundAndKeepsSpinning) {
  TestWorld t;
  t.ground();
  // Held 2 m up, or dropped from 200 m: the test runs 5 s in all, a fall of about 123 m, so no
  // wheel reaches the ground.
  TestVehicle car(t.world, onGround(GetParam().kinematic ? 2.0f : 200.0f));
  car.body().setKinematic(GetParam().kinematic);
  PhysicsWheel& w = car.wheel(TestVehicle::RearLeft);
  w.setMotorTorque(300);
  t.run(1.0f);
  // Solid-disc inertia, half m r²: 9.19 kg·m², so 300 N·m for one second gives about 32.7 rad/s.
  float inertia = 0.5f * 150 * TestVehicle::kRadius * TestVehicle::kRadius;
  float expected = 300.0f / inertia * 1.0f;  // rad/s, damping small over one second
  EXPECT_NEAR(w.angularVelocity(), expected, 0.1f * expected);
  EXPECT_FALSE(w.isGrounded());
  WheelGroundHit hit;
  hit.normal = Vec3(1);
  EXPECT_FALSE(w.getGroundHit(hit));
  EXPECT_EQ(hit.normal, Vec3(0));
  EXPECT_EQ(hit.force, 0.0f);
  EXPECT_EQ(hit.collider, nullptr);
  EXPECT_EQ(car.wheel(TestVehicle::FrontLeft).rpm(), 0.0f);

  w.setMotorTorque(0);
  float before = w.rpm();
  t.run(1.0f);
  EXPECT_LT(w.rpm(), before);
  EXPECT_GT(w.rpm(), 0.9f * before) << "damping slows it gently";
  // 200 / 9.19 is about 21.8 rad/s², enough to stop some 30 rad/s in under 1.5 s; the remaining
  // time would expose a brake that pushes on past zero.
  w.setBrakeTorque(200);
  t.run(3.0f);
  EXPECT_EQ(w.rpm(), 0.0f) << "the brake stops it and does not reverse it";
}

INSTANTIATE_TEST_SUITE_P(Cases, AirborneWheel,
                         ::testing::Values(AirCase{"held", true}, AirCase{"falling", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WheelCollider, HalvingSidewaysStiffnessMidTurnWidensTheTurnInTheSameStep) {
  // Two identical vehicles in two worlds; one loses half its sideways grip in the turn.
  TestWorld ta, tb;
  ta.ground();
  tb.ground();
  TestVehicle a(ta.world, onGround()), b(tb.world, onGround());
  for (TestWorld* t : {&ta, &tb}) t->run(0.5f);
  a.launch(15);
  b.launch(15);
  a.setSteer(8);
  b.setSteer(8);
  for (int i = 0; i < 50; ++i) {
    ta.world.step(kDt);
    tb.world.step(kDt);
  }
  // The comparison means something only if both runs agree up to here; afterwards the sideways
  // friction is the sole difference.
  ASSERT_NEAR(glm::length(a.body().velocity() - b.body().velocity()), 0.0f, 1e-4f)
      << "deterministic twins";
  for (int w = 0; w < 4; ++w) {
    WheelFrictionCurve c = b.wheel(w).sidewaysFriction();
    c.stiffness *= 0.5f;
    b.wheel(w).setSidewaysFriction(c);
  }
  Vec3 va0 = a.body().velocity(), vb0 = b.body().velocity();
  ta.world.step(kDt);
  tb.world.step(kDt);
  // Centripetal change of velocity in that one step.
  auto sideways = [](Vec3 v0, Vec3 v1) {
    // The cross product with the old direction keeps the part of the change at right angles to it,
    // so slowing down does not count as turning.
    return glm::length(glm::cross(glm::normalize(v0), v1 - v0));
  };
  EXPECT_LT(sideways(vb0, b.body().velocity()), 0.8f * sideways(va0, a.body().velocity()));
  for (int i = 0; i < 50; ++i) {
    ta.world.step(kDt);
    tb.world.step(kDt);
  }
  // Radius of the path: speed over the rate of turn of the velocity.
  auto radius = [](TestWorld& t, TestVehicle& car) {
    // This steps the world itself, so each call moves that car on by one step. At 15 m/s and 0.5
    // rad/s the radius is 30 m; the lower bound on turn avoids dividing by zero on a straight
    // path.
    Vec3 v0 = car.body().velocity();
    t.world.step(kDt);
    Vec3 v1 = car.body().velocity();
    float turn = std::fabs(std::atan2(v1.x, v1.z) - std::atan2(v0.x, v0.z)) / kDt;
    return glm::length(v1) / std::max(turn, 1e-6f);
  };
  EXPECT_GT(radius(tb, b), 1.5f * radius(ta, a));
}

TEST(WheelCollider, RandomDrivingForAMinuteStaysFinite) {
  TestWorld t;
  t.ground();
  for (int i = 0; i < 12; ++i)  // kerbs and ramps
    t.staticBox(
        Vec3(float(i % 4) * 12 - 18, 0.05f, float(i / 4) * 15 - 15), Vec3(1.5f, 0.15f, 3),
        math::angleAxis(float(i) * 33.0f, Vec3(0, 1, 0)) * math::angleAxis(8.0f, Vec3(1, 0, 0)));
  TestVehicle car(t.world, onGround(0.5f));
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> u(-1, 1);
  auto finite = [](Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  };
  for (int i = 0; i < int(60.0f / kDt); ++i) {
    if (i % 25 == 0) {
      car.setMotor(3000 * u(rng));
      car.setSteer(40 * u(rng));
      float b = u(rng);
      // b is spread evenly over -1 to 1: about one draw in ten locks the wheels, two in ten brake
      // with 1200 to 2400 N·m and the rest leave the brake off.
      car.setBrake(b > 0.8f ? 2.4e6f : b > 0.4f ? 3000 * b : 0.0f);
      car.wheel(0).setSuspensionDistance(0.2f + 0.1f * u(rng));
    }
    t.world.step(kDt);
    ASSERT_TRUE(finite(car.body().pose().position) && finite(car.body().velocity()) &&
                finite(car.body().angularVelocity()))
        << "step " << i;
    for (int w = 0; w < 4; ++w) {
      PhysicsWheel& wheel = car.wheel(w);
      WheelGroundHit hit;
      // An airborne wheel returns false but clears the hit, so its fields can be checked either
      // way.
      wheel.getGroundHit(hit);
      Vec3 p;
      Quat q;
      wheel.getWorldPose(p, q);
      ASSERT_TRUE(std::isfinite(wheel.rpm()) && std::isfinite(hit.force) &&
                  std::isfinite(hit.forwardSlip) && std::isfinite(hit.sidewaysSlip) &&
                  finite(hit.point) && finite(hit.normal) && finite(p) && std::isfinite(q.w))
          << "step " << i << " wheel " << w;
    }
  }
}

TEST(WheelCollider, WorldPoseFollowsTheInterpolatedBody) {
  TestWorld t;
  t.ground();
  TestVehicle car(t.world, onGround());
  car.body().setInterpolation(RigidbodyInterpolation::Interpolate);
  t.run(0.5f);
  // At 20 m/s a step covers 0.4 m, so a wheel posed from the stepped body instead of the rendered
  // one would miss the 1e-3 tolerance at in-between alphas.
  car.launch(20);
  for (float alpha : {0.0f, 0.3f, 0.7f, 1.0f}) {
    t.world.setInterpolationAlpha(alpha);
    RigidPose rendered = car.body().renderPose();
    for (int w = 0; w < 4; ++w) {
      Vec3 p;
      Quat q;
      car.wheel(w).getWorldPose(p, q);
      Vec3 local = rendered.inverseTransformPoint(p);
      Vec3 top = car.wheel(w).localPose().position;
      EXPECT_NEAR(local.x, top.x, 1e-3f);
      EXPECT_NEAR(local.z, top.z, 1e-3f);
      EXPECT_NEAR(local.y, top.y - car.wheel(w).extension(), 0.01f);
      Vec3 axle = q * Vec3(1, 0, 0);
      EXPECT_NEAR(glm::dot(axle, rendered.rotation * Vec3(1, 0, 0)), 1.0f, 1e-3f);
    }
  }
}

TEST(SprungMass, SharesSumToTheMassAndFollowTheCentreOfMass) {
  // The front share follows the lever rule: (1.4 + com.y) / 2.8, so 0.7 gives 0.75 and -1.4, right
  // over the rear axle, gives 0.
  struct Case {
    Vec2 com;  // x right, y forward
    float frontShare;
  };
  std::vector<Vec2> wheels = {{0.8f, 1.4f}, {-0.8f, 1.4f}, {0.8f, -1.4f}, {-0.8f, -1.4f}};
  for (Case c : {Case{{0, 0}, 0.5f}, Case{{0, 0.7f}, 0.75f}, Case{{0, -1.4f}, 0.0f},
                 Case{{0.4f, 0.35f}, 0.625f}}) {
    std::vector<Vec2> rel;
    for (Vec2 p : wheels) rel.push_back(p - c.com);
    std::vector<float> m;
    computeSprungMasses(rel, 1000, m);
    float sum = m[0] + m[1] + m[2] + m[3];
    EXPECT_NEAR(sum, 1000, 1e-2f);
    EXPECT_NEAR((m[0] + m[1]) / sum, c.frontShare, 1e-3f);
    Vec2 moment(0);
    for (size_t i = 0; i < 4; ++i) moment += rel[i] * m[i];
    if (c.frontShare > 0) {
      EXPECT_NEAR(glm::length(moment), 0.0f, 0.5f) << "balanced about the centre of mass";
    }
  }
  std::vector<float> m;
  computeSprungMasses({{0, 1}, {0, -1}}, 200, m);  // a motorcycle
  EXPECT_NEAR(m[0], 100, 1e-3f);
  // Each wheel carries in proportion to the other's arm: 200 * 1.5 / 2 = 150 at the front.
  computeSprungMasses({{0, 0.5f}, {0, -1.5f}}, 200, m);
  EXPECT_NEAR(m[0], 150, 1e-3f);
}

TEST(WheelCollider, SprungMassesAreRecomputedWhenTheCentreOfMassMoves) {
  TestWorld t;
  t.ground();
  TestVehicle car(t.world, onGround());
  t.world.step(kDt);
  // Moving the centre 0.7 forward gives the front (1.4 + 0.7) / 2.8 = 0.75 of the mass, 1125 kg.
  // The new shares are read after a step, as with the mass below.
  car.body().setCenterOfMass(Vec3(0, -0.2f, 0.7f));
  t.world.step(kDt);
  float front = car.wheel(0).sprungMass() + car.wheel(1).sprungMass();
  EXPECT_NEAR(front, 0.75f * TestVehicle::kMass, 1.0f);
  car.body().setMass(3000);
  t.world.step(kDt);
  float total = 0;
  for (int w = 0; w < 4; ++w) total += car.wheel(w).sprungMass();
  EXPECT_NEAR(total, 3000, 0.1f);
}

TEST(WheelCollider, BadSettingsAreLoggedOnceAndMadeUsable) {
  TestWorld t;
  TestVehicle car(t.world, onGround());
  LogCapture log;
  PhysicsWheel& w = car.wheel(0);
  for (int i = 0; i < 3; ++i) w.setSuspensionDistance(-2.0f);  // written every frame by a slider
  EXPECT_EQ(w.suspensionDistance(), 0.0f);
  EXPECT_EQ(log.count("Physics: wheel 'wheel': suspension distance must be 0 to 100 m"), 1);
  w.setBrakeTorque(-5);
  EXPECT_EQ(w.brakeTorque(), 0.0f);
  // A NaN has no nearest valid value, so the radius keeps what it had; the negative values above
  // are raised to 0.
  w.setRadius(std::nanf(""));
  EXPECT_EQ(w.radius(), TestVehicle::kRadius);
  // Extremum slip and asymptote value are negative here. The stored curve must still have a usable
  // form: extremum slip above 0, asymptote slip not before it, asymptote value not below 0.
  w.setForwardFriction(WheelFrictionCurve{-1, 1, 0.5f, -3, 1});
  EXPECT_GT(w.forwardFriction().extremumSlip, 0.0f);
  EXPECT_GE(w.forwardFriction().asymptoteSlip, w.forwardFriction().extremumSlip);
  EXPECT_EQ(w.forwardFriction().asymptoteValue, 0.0f);
  t.run(1.0f);
  EXPECT_TRUE(std::isfinite(car.body().pose().position.y));
}

TEST(WheelFrictionCurve, RisesToTheExtremumThenSettlesOnTheAsymptote) {
  // The stiffness of 0.8 is not part of evaluate: the peak reads 1.0, not 0.8. The sign of the
  // slip is dropped too.
  WheelFrictionCurve c{0.2f, 1.0f, 0.5f, 0.75f, 0.8f};
  EXPECT_EQ(c.evaluate(0), 0.0f);
  EXPECT_NEAR(c.evaluate(0.2f), 1.0f, 1e-6f);
  EXPECT_NEAR(c.evaluate(-0.2f), 1.0f, 1e-6f);
  EXPECT_NEAR(c.evaluate(0.5f), 0.75f, 1e-6f);
  EXPECT_NEAR(c.evaluate(7.0f), 0.75f, 1e-6f);
  float last = 0;
  for (int i = 0; i <= 20; ++i) {  // rising to the extremum at 0.2
    EXPECT_GE(c.evaluate(0.01f * float(i)), last);
    last = c.evaluate(0.01f * float(i));
  }
  // last still holds the peak from i = 20 above; the small slack allows for rounding.
  for (int i = 20; i <= 50; ++i) {  // falling to the asymptote at 0.5
    EXPECT_LE(c.evaluate(0.01f * float(i)), last + 1e-6f);
    last = c.evaluate(0.01f * float(i));
  }
}

}  // namespace
}  // namespace eng::test
