#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string_view>

#include "engine/math/mathf.h"

namespace eng::math {
namespace {

// The rule as first written, entirely on the value's shortest text: the yardstick that the
// quick arithmetic of roundTo must match bit for bit.
double referenceRoundTo(double value, int decimals) {
  if (!std::isfinite(value) || value == 0.0) return value;
  char text[64];
  std::to_chars_result written;
  auto asFloat = float(value);
  if (std::fabs(value) <= double(std::numeric_limits<float>::max()) && double(asFloat) == value)
    written =
        std::to_chars(text, text + sizeof text, std::fabs(asFloat), std::chars_format::scientific);
  else
    written =
        std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific);
  if (written.ec != std::errc()) return value;
  std::string_view s(text, size_t(written.ptr - text));
  size_t ePos = s.find('e');
  if (ePos == std::string_view::npos) return value;
  int exponent = 0;
  std::from_chars(s.data() + ePos + 1 + (s[ePos + 1] == '+' ? 1 : 0), s.data() + s.size(),
                  exponent);
  char digits[32];
  int digitCount = 0;
  for (size_t i = 0; i < ePos; ++i)
    if (s[i] != '.') digits[digitCount++] = s[i];
  long keep = long(exponent) + decimals + 1;
  if (keep >= digitCount) return value;
  if (keep < 0) return std::copysign(0.0, value);
  std::uint64_t kept = 0;
  for (long i = 0; i < keep; ++i) kept = kept * 10 + std::uint64_t(digits[i] - '0');
  bool restNonZero = false;
  for (int i = int(keep) + 1; i < digitCount; ++i) restNonZero |= digits[i] != '0';
  char first = digits[keep];
  bool up = first > '5' || (first == '5' && (restNonZero || (kept & 1u)));
  if (up) ++kept;
  if (kept == 0) return std::copysign(0.0, value);
  char result[64];
  int n = std::snprintf(result, sizeof result, "%llue%d", static_cast<unsigned long long>(kept),
                        -decimals);
  double magnitudeResult = 0.0;
  if (n <= 0 || std::from_chars(result, result + n, magnitudeResult).ec != std::errc())
    return value;
  return std::copysign(magnitudeResult, value);
}

bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Counts the values that round differently from the yardstick; reports the first few.
struct Mismatches {
  int count = 0;
  void check(double value, int decimals) {
    double got = roundTo(value, decimals), want = referenceRoundTo(value, decimals);
    if (sameBits(got, want)) return;
    if (++count <= 5)
      ADD_FAILURE() << std::hexfloat << value << " to " << decimals << ": " << got
                    << ", the text gives " << want;
  }
};

TEST(Rounding, MatchesTheTextRuleOnMillionsOfValues) {
  std::mt19937_64 rng(20261225);
  std::uniform_int_distribution<int> decimalsOf(0, 6), wideDecimalsOf(-4, 12);
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  Mismatches bad;
  // Floats and doubles of every magnitude a game value takes, and beyond: random mantissas,
  // exponents from 2^-40 to 2^40.
  for (int i = 0; i < 1500000; ++i) {
    double v = std::ldexp(unit(rng), int(rng() % 81) - 40);
    int d = i % 8 == 0 ? wideDecimalsOf(rng) : decimalsOf(rng);
    bad.check(double(float(v)), d);
    bad.check(v, d);
  }
  // Next to the boundaries: k / 10^d and (k + 1/2) / 10^d, and the floats and doubles a few
  // units in the last place either side of them (ties, short texts, their neighbours).
  for (int i = 0; i < 150000; ++i) {
    int d = decimalsOf(rng);
    double k = double(rng() % 2000000) - 1000000.0 + (i % 2 ? 0.5 : 0.0);
    double x = k / std::pow(10.0, d);
    float f = float(x);
    double dn = x, dp = x;
    for (int step = 0; step < 3; ++step) {
      bad.check(double(f), d);
      bad.check(dn, d);
      bad.check(dp, d);
      f = std::nextafter(f, step % 2 ? 1e30f : -1e30f);
      dn = std::nextafter(dn, -1e300);
      dp = std::nextafter(dp, 1e300);
    }
  }
  // Binary fractions m / 2^s: exact in both types, with many exact decimal ties.
  for (int m = -4096; m <= 4096; ++m)
    for (int s = 0; s <= 12; ++s)
      for (int d = -1; d <= 6; ++d) bad.check(std::ldexp(double(m), -s), d);
  // Huge, tiny and far-out decimals.
  const double extremes[] = {std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::denorm_min(),
                             double(std::numeric_limits<float>::max()),
                             double(std::numeric_limits<float>::denorm_min()),
                             0x1p52,
                             0x1p53 + 2,
                             4503599627370495.5,
                             123456789012345678.0};
  for (double v : extremes)
    for (int d = -25; d <= 25; ++d) {
      bad.check(v, d);
      bad.check(-v, d);
    }
  EXPECT_EQ(bad.count, 0);
}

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
