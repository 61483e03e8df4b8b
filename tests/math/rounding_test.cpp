#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/mathf.h"

namespace eng::math {
namespace {

struct RoundCase {
  double value;
  int decimals;
  double expected;
};

TEST(Rounding, TiesToEvenOnTheDecimalValue) {
  const RoundCase cases[] = {
      {2.5, 0, 2},
      {3.5, 0, 4},
      {-2.5, 0, -2},
      {0.5, 0, 0},
      {1.5, 0, 2},
      {2.4999, 0, 2},
      {2.5001, 0, 3},
      {0.125, 2, 0.12},
      {0.135, 2, 0.14},
      {1.005, 2, 1.00},
      {1.015, 2, 1.02},
      {2.675, 2, 2.68},
      {9.995, 2, 10.0},
      {0.0005, 3, 0.0},
      {0.0015, 3, 0.002},
      {-0.0025, 3, -0.002},
      {1234.5678, 2, 1234.57},
      {-1234.5678, 3, -1234.568},
      {0.3, 20, 0.3},
      {1e-20, 3, 0.0},
      {125, -1, 120},
      {135, -1, 140},
      {123.456, 1, 123.5},
      {0.04999, 1, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
    EXPECT_EQ(roundTo(c.value, c.decimals), c.expected);
  }
}

TEST(Rounding, FloatArgumentsRoundAsTheirShortText) {
  // 2.675f is stored as 2.67499995..., but is the float written "2.675": a tie, 7 is odd.
  EXPECT_EQ(float(roundTo(2.675f, 2)), 2.68f);
  EXPECT_EQ(float(roundTo(0.285f, 2)), 0.28f);
  // Already short enough: returned unchanged, so the float reads back exactly.
  EXPECT_EQ(float(roundTo(0.1f, 3)), 0.1f);
  EXPECT_EQ(float(roundTo(-0.15f, 1)), -0.2f);
}

TEST(Rounding, NonFiniteAndZeroPassThrough) {
  EXPECT_TRUE(std::isnan(roundTo(std::nan(""), 2)));
  EXPECT_EQ(roundTo(std::numeric_limits<double>::infinity(), 2),
            std::numeric_limits<double>::infinity());
  EXPECT_EQ(roundTo(0.0, 2), 0.0);
  EXPECT_TRUE(std::signbit(roundTo(-0.0001, 2)));  // sign kept on a negative that rounds to 0
}

TEST(Rounding, RoundToIntTiesToEvenAndSaturates) {
  const std::pair<float, int> cases[] = {{0.5f, 0},
                                         {1.5f, 2},
                                         {2.5f, 2},
                                         {-0.5f, 0},
                                         {-1.5f, -2},
                                         {2.4f, 2},
                                         {2.6f, 3},
                                         {-2.6f, -3},
                                         {1e10f, std::numeric_limits<int>::max()},
                                         {-1e10f, std::numeric_limits<int>::min()},
                                         {std::nanf(""), 0}};
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(value);
    EXPECT_EQ(roundToInt(value), expected);
  }
}

}  // namespace
}  // namespace eng::math
