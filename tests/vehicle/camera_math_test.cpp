// The pose maths of the vehicle camera styles, checked against the behaviour a player sees:
// limits of zoom, pitch and head-look, the cab lean, the fixed camera's frozen axes.
#include <gtest/gtest.h>

#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "game/vehicle/cameras.h"

namespace game {
namespace {

using CM = VehicleCameraMath;
using eng::Vec3;
namespace math = eng::math;

TEST(CameraMath, GroupsAndShakeFollowTheStyleTable) {
  struct Case {
    CameraTypeClass::RotType style;
    int group;
    float shakeFactor;
    bool returns;
  };
  const Case cases[] = {
      {CameraTypeClass::LookAtThePlayer, 0, 0.5f, true},
      {CameraTypeClass::FirstPerson, 2, 0.1f, true},
      {CameraTypeClass::FollowPlayer, 0, 1.0f, false},
      {CameraTypeClass::Orbital, 1, 1.0f, false},
      {CameraTypeClass::Stop, 0, 0.5f, true},
      {CameraTypeClass::StraightStop, 0, 0.5f, true},
      {CameraTypeClass::OrbitalThatFollows, 1, 1.0f, false},
      {CameraTypeClass::ETS_StyleCamera, 2, 0.1f, true},
      {CameraTypeClass::FixedCamera, 0, 1.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    EXPECT_EQ(CM::cameraGroup(c.style), c.group);
    float value = -1;
    bool returns = !c.returns;
    CM::shakeParameters(c.style, 0.2f, value, returns);
    EXPECT_FLOAT_EQ(value, 0.2f * c.shakeFactor);
    EXPECT_EQ(returns, c.returns);
  }
}

TEST(CameraMath, ClampAngleWrapsOneTurnThenClamps) {
  struct Case {
    float angle, min, max, expected;
  };
  const Case cases[] = {
      {-370, -65, 65, -10},  // one turn added
      {370, -65, 65, 10},    // one turn taken off
      {-360, -65, 65, -65},  // exactly a turn: not wrapped, clamped
      {100, -65, 65, 65},   {20, 0, 85, 20},
      {-5, 0, 85, 0},       {800, -180, 80, 80},  // only one step of 360
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CM::clampAngle(c.angle, c.min, c.max), c.expected) << c.angle;
}

TEST(CameraMath, PhysicsStepFallsBackBeforeTheFirstStep) {
  EXPECT_FLOAT_EQ(CM::stepOrFallback(0), 0.02f);
  EXPECT_FLOAT_EQ(CM::stepOrFallback(0.00005f), 0.02f);
  EXPECT_FLOAT_EQ(CM::stepOrFallback(2.0f), 0.02f);
  EXPECT_FLOAT_EQ(CM::stepOrFallback(0.01f), 0.01f);
  // Head movement on the very first frame stays finite.
  EXPECT_TRUE(std::isfinite(CM::headYawTarget(1.0f, 0.0f, CM::stepOrFallback(0), 4)));
}

TEST(CameraMath, TouchControlsInvertTheOrbitLookOnlyWhenAsked) {
  OrbitalCameraSettingsClass o;
  for (int control = 0; control <= 4; ++control) {
    o.invertRotationJoystick = true;
    EXPECT_EQ(CM::invertsLook(o, control), control != 0) << control;
    o.invertRotationJoystick = false;
    EXPECT_FALSE(CM::invertsLook(o, control)) << control;
  }
}

TEST(CameraMath, OrbitZoomStopsAtItsLimits) {
  OrbitalCameraSettingsClass o;  // min 5, max 500, zoom speed 1
  struct Case {
    float distance, zoom, lower, expected;
  };
  const Case cases[] = {
      {490, -1, 5, 500},   // zooming out stops at maxDistance
      {8, 1, 5, 5},        // zooming in stops at minDistance
      {20, 0.1f, 5, 15},   // 50 m per unit of wheel input
      {4, 1, 2.5f, 2.5f},  // a near wall lowers the limit to half of minDistance
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(CM::orbitDistance(c.distance, c.zoom, c.lower, o), c.expected);

  // The lower limit after an obstacle at distance d along the orbit ray.
  EXPECT_FLOAT_EQ(CM::orbitLowerLimitAfterHit(1.0f, 5, 500), 2.5f);
  EXPECT_FLOAT_EQ(CM::orbitLowerLimitAfterHit(4.0f, 5, 500), 4.0f);
  EXPECT_FLOAT_EQ(CM::orbitLowerLimitAfterHit(800.0f, 5, 500), 500.0f);
}

TEST(CameraMath, OrbitPitchNeverGoesBelowTheTarget) {
  OrbitalCameraSettingsClass o;  // 0.8 sensibility, 0.5 y speed: 4 degrees per unit, inverted
  EXPECT_FLOAT_EQ(CM::orbitPitch(20, 1, o), 16);
  EXPECT_FLOAT_EQ(CM::orbitPitch(2, 10, o), 0);     // pushing past the horizon
  EXPECT_FLOAT_EQ(CM::orbitPitch(80, -10, o), 85);  // and past the top
  for (float pitch : {0.0f, 40.0f, 85.0f}) {
    const CM::Pose p = CM::orbitGoal(Vec3(0, 2, 0), 123, pitch, 10);
    EXPECT_GE(p.position.y, 2.0f - 1e-4f) << pitch;
    // The camera looks at the target from `distance` away.
    EXPECT_NEAR(math::magnitude(p.position - Vec3(0, 2, 0)), 10, 1e-4f);
    const Vec3 toTarget = math::normalizeSafe(Vec3(0, 2, 0) - p.position);
    EXPECT_NEAR(glm::dot(math::forward(p.rotation), toTarget), 1, 1e-5f);
  }
  // Yaw 0, pitch 0: straight behind the target (−z).
  const CM::Pose behind = CM::orbitGoal(Vec3(0), 0, 0, 5);
  EXPECT_NEAR(behind.position.z, -5, 1e-5f);
  EXPECT_NEAR(behind.position.x, 0, 1e-5f);
}

TEST(CameraMath, PitchReadBackIsSigned) {
  EXPECT_FLOAT_EQ(CM::signedPitch(20), 20);
  EXPECT_FLOAT_EQ(CM::signedPitch(356), -4);
  EXPECT_FLOAT_EQ(CM::signedPitch(180), 180);
  // A camera slightly below the target starts its orbit at the horizon, not at the top.
  OrbitalCameraSettingsClass o;
  EXPECT_FLOAT_EQ(CM::orbitPitch(CM::signedPitch(356), 0, o), 0);
}

TEST(CameraMath, CabCameraLeansOnlyWhenLookingFarLeft) {
  const float shift = 0.55f;
  struct Case {
    float yaw, lean;
  };
  const Case cases[] = {
      {0, 0},
      {40, 0},
      {-9.0f, 0},  // threshold 50 × shift / 3 ≈ 9.17 degrees
      {-20, -20.0f / 50 + shift / 3},
      {-36.67f, -shift},  // full lean at 50 × 4 × shift / 3 ≈ 36.7 degrees
      {-120, -shift},
  };
  for (const Case& c : cases) EXPECT_NEAR(CM::etsLean(c.yaw, shift), c.lean, 2e-4f) << c.yaw;
  EXPECT_LT(CM::etsLean(-9.3f, shift), 0.0f);
}

TEST(CameraMath, FixedCameraFollowsTheFreeAxesWithinItsLimits) {
  FixedCameraSettingsClass fixed;  // x and z free, y frozen
  const Vec3 start(10, 4, -6), offset(10, 2, -6), target(100, 30, 50);
  Vec3 g = CM::fixedCameraGoal(fixed, target, start, offset);
  EXPECT_EQ(g, Vec3(110, 4, 44));

  fixed.freezeMovX = true;
  fixed.freezeMovY = false;
  fixed.limits.useLimits = true;
  fixed.limits.maxPosZ = 20;
  fixed.limits.minPosY = 40;
  g = CM::fixedCameraGoal(fixed, target, start, offset);
  EXPECT_EQ(g, Vec3(10, 40, 20));
}

TEST(CameraMath, HeadLookTurnsRightForPositiveYawAndUpForPositivePitch) {
  const eng::Quat start = math::identity();
  const Vec3 right = math::forward(CM::headLook(start, 30, 0));
  EXPECT_GT(right.x, 0.4f);
  const Vec3 up = math::forward(CM::headLook(start, 0, 15));
  EXPECT_GT(up.y, 0.2f);
  // Turning from a start rotation composes after it (local to the seat).
  const eng::Quat seat = math::angleAxis(90, Vec3(0, 1, 0));
  EXPECT_NEAR(glm::dot(math::forward(CM::headLook(seat, 0, 0)), Vec3(1, 0, 0)), 1, 1e-5f);
}

TEST(CameraMath, HeadTipsUpWhenAcceleratingAndDownWhenBraking) {
  const Vec3 f(0, 0, 1), r(1, 0, 0);
  const float up = CM::headPitchTarget(Vec3(0, 0, 4), f, r, f, 2);
  const float down = CM::headPitchTarget(Vec3(0, 0, -4), f, r, f, 2);
  EXPECT_FLOAT_EQ(up, 8);  // forward acceleration × displacementSpeed
  EXPECT_FLOAT_EQ(down, -8);
  // A camera looking backwards tips the other way.
  EXPECT_FLOAT_EQ(CM::headPitchTarget(Vec3(0, 0, 4), f, r, -f, 2), -8);
  // The rate follows |a| between 1 and 3 per second.
  EXPECT_FLOAT_EQ(CM::headPitchRate(Vec3(0), 0.1f), 0.1f);
  EXPECT_FLOAT_EQ(CM::headPitchRate(Vec3(0, 0, 200), 0.1f), 0.3f);
  // A yaw rate rising to the right turns the head left.
  EXPECT_LT(CM::headYawTarget(0.5f, 0.0f, 0.02f, 4), 0.0f);
}

}  // namespace
}  // namespace game
