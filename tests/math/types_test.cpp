/*
 * Checks where a rectangle's edges count as inside, and what colours are by default and between
 * two ends.
 */
#include "engine/math/types.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(Rect, ContainsIsHalfOpen) {
  const Rect r{10, 20, 30, 40};
  EXPECT_TRUE(r.contains({10, 20}));
  // The far edges lie at 10 + 30 = 40 and 20 + 40 = 60; this point is just short of both.
  EXPECT_TRUE(r.contains({39.9f, 59.9f}));
  EXPECT_FALSE(r.contains({40, 30}));
  EXPECT_FALSE(r.contains({20, 60}));
  EXPECT_FALSE(r.contains({9.9f, 30}));
}

TEST(Color, DefaultsAndClampedLerp) {
  EXPECT_EQ(Color{}, Color::white);
  EXPECT_EQ(Color::clear.a, 0.f);
  EXPECT_EQ(lerp(Color::black, Color::white, 2.f), Color::white);
  EXPECT_EQ(lerp(Color::black, Color::white, -1.f), Color::black);
  const Color half = lerp(Color::red, Color::clear, 0.5f);
  EXPECT_EQ(half, (Color{0.5f, 0, 0, 0.5f}));
}

}  // namespace
}  // namespace eng
