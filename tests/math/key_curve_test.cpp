#include "engine/math/key_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace eng {
namespace {

// Independent Hermite reference: value and slope at both ends of a unit-free interval.
float hermite(float t0, float v0, float m0, float t1, float v1, float m1, float t) {
  float h = t1 - t0, s = (t - t0) / h;
  return (2 * s * s * s - 3 * s * s + 1) * v0 + (s * s * s - 2 * s * s + s) * h * m0 +
         (-2 * s * s * s + 3 * s * s) * v1 + (s * s * s - s * s) * h * m1;
}

struct CurvePoint {
  float t, expected;
};

TEST(KeyCurve, AtBetweenAndOutsideKeys) {
  // Given out of order on purpose: the curve sorts its keys.
  const KeyCurve curve({{3, 4, -2}, {0, 0, 0}, {1, 10, 0}});
  const CurvePoint points[] = {
      {0, 0},
      {1, 10},
      {3, 4},  // at keys
      {0.5f, 5},
      {2, 7.5f},
      {1.5f, 9.25f},  // hand-computed Hermite values
      {-5, 0},
      {-0.001f, 0},
      {3.001f, 4},
      {1e9f, 4},  // held outside the range
      {2.7f, hermite(1, 10, 0, 3, 4, -2, 2.7f)},
  };
  for (const auto& p : points) {
    SCOPED_TRACE(p.t);
    EXPECT_NEAR(curve.evaluate(p.t), p.expected, 1e-4f);
  }
}

TEST(KeyCurve, TangentSetsSlopeOnBothSidesOfAKey) {
  KeyCurve curve;
  curve.addKey(2, 1, 3);  // added out of order
  curve.addKey(0, 0, 0);
  curve.addKey(4, 0, 0);
  ASSERT_EQ(curve.length(), 3u);
  EXPECT_EQ(curve.keys[1].time, 2.f);
  const float h = 1e-3f;
  EXPECT_NEAR((curve.evaluate(2 + h) - curve.evaluate(2)) / h, 3.f, 0.02f);
  EXPECT_NEAR((curve.evaluate(2) - curve.evaluate(2 - h)) / h, 3.f, 0.02f);
}

TEST(KeyCurve, DegenerateCurves) {
  EXPECT_EQ(KeyCurve().evaluate(3), 0.f);
  const KeyCurve single({{2, 5, 7}});
  for (float t : {-1.f, 2.f, 10.f}) EXPECT_EQ(single.evaluate(t), 5.f);
  EXPECT_EQ(single.evaluate(std::nanf("")), 5.f);
  // Two keys at one time: no division by a zero span.
  const KeyCurve jump({{0, 0, 0}, {1, 1, 0}, {1, 5, 0}, {2, 5, 0}});
  EXPECT_FALSE(std::isnan(jump.evaluate(1)));
  EXPECT_EQ(jump.evaluate(1.5f), 5.f);
  // A non-finite tangent steps instead of producing NaN.
  const KeyCurve stepped({{0, 2, std::numeric_limits<float>::infinity()}, {1, 6, 0}});
  EXPECT_EQ(stepped.evaluate(0.5f), 2.f);
}

TEST(KeyCurve, LinearAndConstantFactories) {
  const KeyCurve line = KeyCurve::linear(0, 0, 2, 10);
  for (float t : {0.f, 0.5f, 1.f, 1.7f, 2.f}) EXPECT_NEAR(line.evaluate(t), 5 * t, 1e-4f);
  EXPECT_EQ(line.evaluate(3), 10.f);
  EXPECT_EQ(KeyCurve::linear(1, 3, 1, 7).evaluate(0), 7.f);
  const KeyCurve flat = KeyCurve::constant(0, 1, 3);
  for (float t : {-1.f, 0.f, 0.4f, 1.f, 5.f}) EXPECT_EQ(flat.evaluate(t), 3.f);
}

}  // namespace
}  // namespace eng
