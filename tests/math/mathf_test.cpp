/*
 * Checks the scalar and vector math helpers against worked values, with angles in degrees. Much of
 * it is tables of inputs and results, where edge rows fix what happens at zero lengths, empty
 * ranges and half turns. The damping tests run loops instead, because smoothDamp takes its
 * velocity by reference and the caller has to carry it from step to step. Exact comparisons mark
 * results that must be hit precisely, such as clamped ends; the others allow for float rounding.
 */
#include "engine/math/mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace eng::math {
namespace {

// The smallest normal float, not the most negative one.
constexpr float kFloatMin = std::numeric_limits<float>::min();

// A tolerance of 0 demands equal components, for results that must be exactly zero or the
// untouched input.
void expectVec(Vec3 actual, Vec3 expected, float tol = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(Interpolation, ClampedAndUnclamped) {
  EXPECT_EQ(lerp(0.f, 10.f, 1.5f), 10.f);
  EXPECT_EQ(lerp(0.f, 10.f, -0.5f), 0.f);
  EXPECT_EQ(lerpUnclamped(0.f, 10.f, 1.5f), 15.f);
  expectVec(lerp(Vec3(0), Vec3(2, 4, 6), 2.f), Vec3(2, 4, 6));
  // An empty range gives 0 instead of dividing by zero.
  EXPECT_EQ(inverseLerp(5.f, 5.f, 7.f), 0.f);
  EXPECT_EQ(inverseLerp(0.f, 10.f, 15.f), 1.f);
  // A range may run downwards: (2.5 - 10) / (0 - 10) = 0.75.
  EXPECT_FLOAT_EQ(inverseLerp(10.f, 0.f, 2.5f), 0.75f);
  EXPECT_EQ(clamp(5.f, 0.f, 1.f), 1.f);
}

TEST(Interpolation, MoveTowardsStopsOnTarget) {
  EXPECT_EQ(moveTowards(0.f, 10.f, 3.f), 3.f);
  EXPECT_EQ(moveTowards(0.f, 2.f, 3.f), 2.f);
  EXPECT_EQ(moveTowards(0.f, -10.f, 3.f), -3.f);
  expectVec(moveTowards(Vec3(0), Vec3(0, 0, 10), 4.f), Vec3(0, 0, 4));
  // The distance is 5, so a step of 6 lands on the target instead of passing it.
  expectVec(moveTowards(Vec3(0), Vec3(3, 4, 0), 6.f), Vec3(3, 4, 0));
}

// Drives smoothDamp for a few seconds at several frame lengths: it must approach the
// target monotonically, never pass it, and end up there.
TEST(SmoothDamp, ConvergesWithoutOvershoot) {
  for (float dt : {0.005f, 0.02f, 0.1f, 0.5f}) {
    SCOPED_TRACE(dt);
    float x = 0, v = 0, previous = 0;
    // Ten simulated seconds: about 2000 steps at 0.005, but only 20 at 0.5, where one frame is
    // longer than the smoothing time of 0.3.
    for (int i = 0; i < int(10.0f / dt); ++i) {
      x = smoothDamp(x, 10.f, v, 0.3f, kInfinity, dt);
      ASSERT_LE(x, 10.f);
      ASSERT_GE(x, previous);
      previous = x;
    }
    EXPECT_NEAR(x, 10.f, 1e-3f);
    // From above, towards a lower target.
    x = 20;
    // The velocity belongs to one motion, so a new start needs it cleared.
    v = 0;
    for (int i = 0; i < int(10.0f / dt); ++i) {
      x = smoothDamp(x, 10.f, v, 0.3f, kInfinity, dt);
      ASSERT_GE(x, 10.f);
    }
    EXPECT_NEAR(x, 10.f, 1e-3f);
  }
}

TEST(SmoothDamp, MaxSpeedLimitsStep) {
  float x = 0, v = 0;
  for (int i = 0; i < 50; ++i) {
    float before = x;
    x = smoothDamp(x, 100.f, v, 0.1f, 5.f, 0.02f);
    // At most 5 * 0.02 = 0.1 per step. Fifty steps cover 5 units at most, so the target at 100
    // stays far away and the limit matters throughout.
    ASSERT_LE(x - before, 5.f * 0.02f + 1e-5f);
  }
}

TEST(SmoothDamp, ZeroFrameTimeKeepsStateFinite) {
  float v = 0;
  EXPECT_EQ(smoothDamp(3.f, 3.f, v, 0.3f, kInfinity, 0.f), 3.f);
  EXPECT_EQ(v, 0.f);  // the landing guard must not divide by the frame time
  // Away from the target, a zero frame time must leave both position and velocity as they were.
  v = 2;
  EXPECT_EQ(smoothDamp(1.f, 3.f, v, 0.3f, kInfinity, 0.f), 1.f);
  EXPECT_EQ(v, 2.f);
  Vec3 vv(0);
  expectVec(smoothDamp(Vec3(1), Vec3(1), vv, 0.3f, kInfinity, 0.f), Vec3(1));
  EXPECT_FALSE(std::isnan(vv.x));
}

TEST(SmoothDamp, VectorConvergesWithoutOvershoot) {
  Vec3 target(3, -4, 12), x(0), v(0);
  float previousDistance = magnitude(target);
  for (int i = 0; i < 300; ++i) {
    x = smoothDamp(x, target, v, 0.25f, kInfinity, 0.02f);
    float distance = magnitude(target - x);
    ASSERT_LE(distance, previousDistance + 1e-5f);
    // The motion starts at the origin, so target is also the direction of travel; a positive dot
    // product would mean x had gone past it.
    ASSERT_LE(glm::dot(target, x - target), 1e-4f);  // never beyond the target
    previousDistance = distance;
  }
  expectVec(x, target, 1e-3f);
}

// In the repeat table a is the value and b the length to wrap at.
struct AnglePair {
  float a, b, expected;
};

TEST(Angles, DeltaAngleIsShortestSigned) {
  const AnglePair cases[] = {
      {0, 10, 10},   {10, 0, -10},   {350, 10, 20},       {10, 350, -20}, {0, 180, 180},
      {180, 0, 180}, {0, -180, 180}, {0, 540, 180},       {0, 181, -179}, {-720, 0, 0},
      {359, 0, 1},   {0, 359, -1},   {1080.5f, 0, -0.5f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " -> " << c.b);
    float d = deltaAngle(c.a, c.b);
    EXPECT_NEAR(d, c.expected, 1e-3f);
    // The range is open at -180 and closed at 180, so a half turn is reported as +180 whichever
    // way it was given.
    EXPECT_GT(d, -180.f);
    EXPECT_LE(d, 180.f);
  }
}

TEST(Angles, RepeatAndPingPong) {
  // Adding 360 to -1e-9 rounds to 360 itself, which would break the rule that the result stays
  // below the length. Lengths of zero or less give 0.
  const AnglePair repeats[] = {{370, 360, 10},   {-10, 360, 350}, {360, 360, 0},
                               {0, 360, 0},      {-360, 360, 0},  {5.5f, 2, 1.5f},
                               {-1e-9f, 360, 0}, {7, 0, 0},       {7, -5, 0}};
  for (const auto& c : repeats) {
    SCOPED_TRACE(testing::Message() << c.a << " % " << c.b);
    float r = repeat(c.a, c.b);
    EXPECT_NEAR(r, c.expected, 1e-4f);
    if (c.b > 0) {
      EXPECT_GE(r, 0.f);
      EXPECT_LT(r, c.b);
    }
  }
  // With length 2 the value climbs to 2 and falls back over a period of 4, so 3 gives 1 and 4
  // gives 0.
  EXPECT_FLOAT_EQ(pingPong(3, 2), 1);
  EXPECT_FLOAT_EQ(pingPong(4, 2), 0);
  EXPECT_FLOAT_EQ(pingPong(5, 2), 1);
}

TEST(Angles, ShortestWayHelpers) {
  // The result is not wrapped: 350 plus half of the 20 degree turn is 360, not 0.
  EXPECT_FLOAT_EQ(lerpAngle(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(lerpAngle(350, 10, 3.f), 370);  // clamped factor
  EXPECT_FLOAT_EQ(moveTowardsAngle(350, 10, 5), 355);
  // Only 20 degrees remain, so the target comes back as given, 10 rather than 370.
  EXPECT_FLOAT_EQ(moveTowardsAngle(350, 10, 30), 10);
  // One +-360 step, then the clamp.
  EXPECT_FLOAT_EQ(clampAngle(-370, -90, 90), -10);
  EXPECT_FLOAT_EQ(clampAngle(370, -10, 20), 10);
  // Exactly -360 is not stepped; otherwise the result would be 0.
  EXPECT_FLOAT_EQ(clampAngle(-360, -400, 400), -360);
  EXPECT_FLOAT_EQ(clampAngle(100, -90, 90), 90);
}

struct VectorAngleCase {
  Vec3 from, to;
  float expected;
};

TEST(Vectors, AngleUsesProductOfLengthsForTinyVectors) {
  const VectorAngleCase cases[] = {
      {{1, 0, 0}, {0, 1, 0}, 90},         {{1, 0, 0}, {-2, 0, 0}, 180},
      {{1, 1, 0}, {1, 0, 0}, 45},         {{0, 0, 0}, {1, 0, 0}, 0},
      {{1e-8f, 0, 0}, {0, 1e-8f, 0}, 0},   // |a||b| = 1e-16 < 1e-15
      {{1e-7f, 0, 0}, {0, 1e-7f, 0}, 90},  // |a||b| = 1e-14: still a real angle
      {{1e-9f, 0, 0}, {0, 1e3f, 0}, 90},   // one short vector alone does not matter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.to.y);
    EXPECT_NEAR(angle(c.from, c.to), c.expected, 1e-3f);
  }
  EXPECT_NEAR(signedAngle({0, 0, 1}, {1, 0, 0}, {0, 1, 0}), 90, 1e-3f);
  EXPECT_NEAR(signedAngle({1, 0, 0}, {0, 0, 1}, {0, 1, 0}), -90, 1e-3f);
}

TEST(Vectors, NormalizeSafeThreshold) {
  expectVec(normalizeSafe({3, 4, 0}), {0.6f, 0.8f, 0});
  // A length equal to the threshold still counts as too short.
  expectVec(normalizeSafe({kNormalizeEpsilon, 0, 0}), {0, 0, 0}, 0);
  expectVec(normalizeSafe({0, 0.000009f, 0}), {0, 0, 0}, 0);
  expectVec(normalizeSafe({0, 0.000011f, 0}), {0, 1, 0});
  expectVec(normalizeSafe({0, 0, 0}), {0, 0, 0}, 0);
}

TEST(Vectors, ProjectionOnPlaneAndNormal) {
  const Vec3 v(1, 2, 3);
  expectVec(projectOnPlane(v, {0, 1, 0}), {1, 0, 3});
  // dot(v, n) / dot(n, n) = 4 / 4, so the part removed is (0, 2, 0), the same as for a unit
  // normal.
  expectVec(projectOnPlane(v, {0, 2, 0}), {1, 0, 3});  // normal need not be unit
  // Degenerate normals leave the vector as it is.
  expectVec(projectOnPlane(v, {0, 0, 0}), v, 0);
  expectVec(projectOnPlane(v, {1e-20f, 0, 0}), v, 0);  // squared: below the smallest float
  // Squared length just above the smallest normal float still defines a direction.
  const float n = std::sqrt(kFloatMin) * 2;
  expectVec(projectOnPlane(v, {n, 0, 0}), {0, 2, 3});
  expectVec(project(v, {0, 0, 2}), {0, 0, 3});
  // This agrees with projectOnPlane: with nothing projected, nothing is taken away there.
  expectVec(project(v, {0, 0, 0}), {0, 0, 0}, 0);
}

TEST(Scalars, SignAndApproximately) {
  // Zero counts as positive, so sign does not return 0 here.
  EXPECT_EQ(sign(0.f), 1.f);
  EXPECT_EQ(sign(-0.f), 1.f);
  EXPECT_EQ(sign(-1e-30f), -1.f);
  EXPECT_TRUE(approximately(1.f, 1.f + 1e-7f));
  EXPECT_TRUE(approximately(0.f, 1e-7f));
  EXPECT_FALSE(approximately(1.f, 1.001f));
  // The tolerance grows with the values: 0.5 apart passes at a million, while 0.001 apart fails at
  // 1.
  EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));
}

}  // namespace
}  // namespace eng::math
