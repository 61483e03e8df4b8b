/*
 * Checks the quaternion helpers by what they do to known directions, with angles in degrees, +Z as
 * forward, +X as right and +Y as up. The early tests fix the signs and the order of axes for
 * angleAxis and fromEuler, and later ones use those two to build their inputs and expected
 * rotations. Whole rotations are compared by the angle between them, because a quaternion and its
 * negative describe the same rotation and a comparison by component would tell them apart.
 */
#include "engine/math/rotation.h"

#include <gtest/gtest.h>

#include "engine/math/mathf.h"

namespace eng::math {
namespace {

void expectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

void expectSameRotation(Quat a, Quat b, float tolDegrees = 0.01f) {
  EXPECT_LT(angleBetween(a, b), tolDegrees);
}

TEST(Rotation, PositiveYawTurnsForwardToRight) {
  expectVec(angleAxis(90, {0, 1, 0}) * Vec3(0, 0, 1), {1, 0, 0});
  expectVec(angleAxis(90, {0, 5, 0}) * Vec3(0, 0, 1), {1, 0, 0});  // axis length is irrelevant
  // An axis without a direction gives no rotation.
  expectSameRotation(angleAxis(45, {0, 0, 0}), identity());
}

struct EulerEffect {
  Vec3 euler, input, expected;
};

// Each row's expected result differs from what any other order of application would give.
TEST(Rotation, FromEulerAppliesZThenXThenY) {
  // Take {90, 90, 0} on +Z: pitch turns it to -Y, which yaw leaves alone. With yaw first it would
  // become +X, which pitch leaves alone.
  const EulerEffect cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},  // positive pitch looks down
      {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},
      {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},
      {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << " " << c.euler.y << " " << c.euler.z);
    expectVec(fromEuler(c.euler) * c.input, c.expected);
  }
  const Vec3 e(30, 45, 60);
  // The rightmost factor acts first, so this product spells out Z, then X, then Y.
  expectSameRotation(fromEuler(e), angleAxis(e.y, {0, 1, 0}) * angleAxis(e.x, {1, 0, 0}) *
                                       angleAxis(e.z, {0, 0, 1}));
}

struct EulerReadBack {
  Vec3 input, expected;
};

TEST(Rotation, EulerReadBackIsInZeroTo360) {
  // In the rows with pitch at the poles, yaw and roll merge into one turn: looking down it is 30 -
  // 20 = 10, looking up 30 + 20 = 50, and roll is reported as 0.
  const EulerReadBack cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{-10, 0, 0}, {350, 0, 0}},  // camera tilted slightly up
      {{10, -30, 5}, {10, 330, 5}},
      {{-0.5f, -0.5f, -0.5f}, {359.5f, 359.5f, 359.5f}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, 725, 0}, {0, 5, 0}},
      {{30, 45, 60}, {30, 45, 60}},
      {{0, 0, -90}, {0, 0, 270}},
      {{89, 10, 20}, {89, 10, 20}},
      {{-89, 10, 20}, {271, 10, 20}},
      {{100, 0, 0}, {80, 180, 180}},  // same rotation, pitch folded back into [-90, 90]
      // Gimbal lock: yaw and roll turn about one axis; the whole turn is reported as yaw.
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 20}, {90, 10, 0}},
      {{-90, 30, 20}, {270, 50, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.input.x << " " << c.input.y << " " << c.input.z);
    Vec3 e = toEuler(fromEuler(c.input));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.f);
      EXPECT_LT(e[i], 360.f);
      // Compared around the circle, so 359.999 passes for 0, while the two checks above still hold
      // the range strictly.
      EXPECT_NEAR(deltaAngle(e[i], c.expected[i]), 0.f, 0.01f) << "component " << i;
    }
  }
}

// Whatever toEuler reports must rebuild the same rotation, including near the poles.
TEST(Rotation, EulerRoundTripSweep) {
  // 220 combinations, with pitches on the poles, just beside them and beyond them.
  for (float x : {-135.f, -90.f, -89.99f, -45.f, 0.f, 0.001f, 45.f, 89.99f, 90.f, 135.f, 270.f})
    for (float y : {-170.f, 0.f, 33.f, 180.f, 359.f})
      for (float z : {-60.f, 0.f, 90.f, 181.f}) {
        Quat q = fromEuler({x, y, z});
        Vec3 e = toEuler(q);
        SCOPED_TRACE(testing::Message() << x << " " << y << " " << z);
        for (int i = 0; i < 3; ++i) {
          ASSERT_GE(e[i], 0.f);
          ASSERT_LT(e[i], 360.f);
        }
        // The angles themselves may differ from x, y, z, since several triples give one rotation;
        // only the rotation has to match.
        expectSameRotation(fromEuler(e), q, 0.05f);
      }
}

// expectedUp is the given up with its part along forward removed, scaled to length 1.
struct LookCase {
  Vec3 forward, up, expectedUp;
};

TEST(Rotation, LookRotationMapsForwardAndKeepsUpClose) {
  const float r = 0.70710678f;
  // For the row pitched up, (0, 1, 0) minus its part along forward, (0, 0.5, 0.5), leaves (0, 0.5,
  // -0.5), which normalizes to (0, r, -r).
  const LookCase cases[] = {
      {{0, 0, 1}, {0, 1, 0}, {0, 1, 0}},    {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
      {{0, 0, -3}, {0, 1, 0}, {0, 1, 0}},   {{1, 0, 1}, {0, 1, 0}, {0, 1, 0}},
      {{0, 0, 1}, {1, 1, 0}, {r, r, 0}},     // rolled
      {{0, 1, 1}, {0, 1, 0}, {0, r, -r}},    // pitched up: up leans back
      {{0, 0, 1}, {0, 0.1f, 0}, {0, 1, 0}},  // up need not be unit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.forward.x << " " << c.forward.y << " " << c.forward.z);
    Quat q = lookRotation(c.forward, c.up);
    EXPECT_NEAR(glm::length(q), 1.f, 1e-5f);
    expectVec(forward(q), glm::normalize(c.forward));
    expectVec(up(q), c.expectedUp);
    // Forward and up alone would not reveal a mirrored right axis.
    expectVec(right(q), glm::cross(up(q), forward(q)));  // left-handed basis
  }
  EXPECT_NEAR(toEuler(lookRotation({1, 0, 0}))[1], 90.f, 1e-3f);
  // This looks 45 degrees up, and positive pitch looks down, so -45 is read back as 315.
  EXPECT_NEAR(toEuler(lookRotation({0, 1, 1}))[0], 315.f, 1e-3f);
  expectSameRotation(lookRotation({0, 0, 0}), identity());
  // Up parallel to forward: forward is still honoured and up stays perpendicular.
  Quat straightUp = lookRotation({0, 2, 0});
  expectVec(forward(straightUp), {0, 1, 0});
  // Many ups are perpendicular here, so the test does not insist on a particular one.
  EXPECT_NEAR(glm::dot(up(straightUp), Vec3(0, 1, 0)), 0.f, 1e-5f);
}

TEST(Rotation, InterpolationTakesTheShortArcAndClamps) {
  const Quat a = identity(), b = angleAxis(90, {0, 1, 0});
  expectSameRotation(slerp(a, b, 0.5f), angleAxis(45, {0, 1, 0}));
  expectSameRotation(slerp(a, b, 2.f), b);
  expectSameRotation(slerp(a, b, -1.f), a);
  // Without the clamp, a factor of 2 carries the 90 degree turn on to 180.
  expectSameRotation(slerpUnclamped(a, b, 2.f), angleAxis(180, {0, 1, 0}));
  expectSameRotation(slerp(a, -b, 0.5f), angleAxis(45, {0, 1, 0}));  // -b is the same rotation
  // Half way, nlerp agrees with slerp by symmetry; at other factors between the ends the two
  // differ slightly, so 0.5 is the place to compare them.
  expectSameRotation(nlerp(a, -b, 0.5f), angleAxis(45, {0, 1, 0}));
  expectSameRotation(nlerp(a, b, 3.f), b);
  // Equal ends have no arc between them, where the plain slerp formula would divide by sin(0).
  expectSameRotation(slerp(a, a, 0.3f), a);
}

TEST(Rotation, AnglesAndTurning) {
  const Quat yaw90 = angleAxis(90, {0, 1, 0});
  EXPECT_NEAR(angleBetween(identity(), yaw90), 90.f, 1e-3f);
  // 270 degrees one way is 90 the other, and the shorter angle is reported.
  EXPECT_NEAR(angleBetween(identity(), angleAxis(270, {0, 1, 0})), 90.f, 1e-3f);
  EXPECT_NEAR(angleBetween(yaw90, yaw90), 0.f, 1e-3f);
  EXPECT_NEAR(angleBetween(identity(), rotateTowards(identity(), yaw90, 30)), 30.f, 1e-3f);
  // The step of 200 exceeds the 90 degrees left, so the turn stops on the target.
  expectSameRotation(rotateTowards(identity(), yaw90, 200), yaw90);
  expectSameRotation(inverse(yaw90) * yaw90, identity());

  // Opposite directions have a zero cross product and so no unique axis. They are tried along Z, X
  // and Y because a single fixed fallback axis would be parallel to one of them. The last pair is
  // a general one with unequal lengths.
  const Vec3 dirs[][2] = {{{0, 0, 1}, {1, 0, 0}},
                          {{0, 0, 1}, {0, 0, -1}},
                          {{1, 0, 0}, {-1, 0, 0}},
                          {{0, 1, 0}, {0, -2, 0}},
                          {{1, 2, 3}, {-3, 1, 0.5f}}};
  for (const auto& d : dirs) {
    Quat q = fromToRotation(d[0], d[1]);
    expectVec(q * glm::normalize(d[0]), glm::normalize(d[1]));
  }
  // A zero vector has no direction to turn from, so the result is identity.
  expectSameRotation(fromToRotation({0, 0, 0}, {1, 0, 0}), identity());
}

}  // namespace
}  // namespace eng::math
