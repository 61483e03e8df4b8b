#include "engine/math/mathf.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>

namespace eng::math {

float clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float clamp01(float value) {
  return clamp(value, 0.0f, 1.0f);
}

float lerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * t;
}
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * t;
}
Vec4 lerpUnclamped(Vec4 a, Vec4 b, float t) {
  return a + (b - a) * t;
}
float lerp(float a, float b, float t) {
  return lerpUnclamped(a, b, clamp01(t));
}
Vec2 lerp(Vec2 a, Vec2 b, float t) {
  return lerpUnclamped(a, b, clamp01(t));
}
Vec3 lerp(Vec3 a, Vec3 b, float t) {
  return lerpUnclamped(a, b, clamp01(t));
}
Vec4 lerp(Vec4 a, Vec4 b, float t) {
  return lerpUnclamped(a, b, clamp01(t));
}

float inverseLerp(float a, float b, float value) {
  if (a == b) return 0.0f;
  return clamp01((value - a) / (b - a));
}

float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? 1.0f : -1.0f) * maxDelta;
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 toTarget = target - current;
  float sqrDist = glm::dot(toTarget, toTarget);
  if (sqrDist == 0.0f || (maxDelta >= 0.0f && sqrDist <= maxDelta * maxDelta)) return target;
  return current + toTarget / std::sqrt(sqrDist) * maxDelta;
}

namespace {
// Padé-style approximation of exp(-omega * dt) used by the critically damped spring.
float dampFactor(float omega, float deltaTime) {
  float x = omega * deltaTime;
  return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}
}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float decay = dampFactor(omega, deltaTime);
  float change = current - target;
  float originalTarget = target;
  // Limit the distance covered so that the speed stays below maxSpeed.
  float maxChange = maxSpeed * smoothTime;
  change = clamp(change, -maxChange, maxChange);
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Landed on or beyond the original target: stop exactly on it. The velocity is set to 0
  // directly (rather than dividing the remaining distance by deltaTime) so that a
  // zero-length frame cannot produce NaN.
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    output = originalTarget;
    velocity = 0.0f;
  }
  return output;
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime) {
  smoothTime = std::fmax(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float decay = dampFactor(omega, deltaTime);
  Vec3 change = current - target;
  Vec3 originalTarget = target;
  float maxChange = maxSpeed * smoothTime;
  float sqrChange = glm::dot(change, change);
  if (sqrChange > maxChange * maxChange) change = change / std::sqrt(sqrChange) * maxChange;
  target = current - change;
  Vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  Vec3 output = target + (change + temp) * decay;
  if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    velocity = Vec3(0.0f);
  }
  return output;
}

float repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  float r = t - std::floor(t / length) * length;
  // Rounding can land exactly on length (e.g. t = -1e-9); keep the half-open range.
  if (r >= length || r < 0.0f) r = 0.0f;
  return r;
}

float pingPong(float t, float length) {
  t = repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float deltaAngle(float current, float target) {
  float delta = repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

float lerpAngle(float a, float b, float t) {
  return a + deltaAngle(a, b) * clamp01(t);
}

float moveTowardsAngle(float current, float target, float maxDelta) {
  float delta = deltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return moveTowards(current, current + delta, maxDelta);
}

float clampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return clamp(angle, min, max);
}

float angle(Vec3 from, Vec3 to) {
  // Double precision so that short but valid vectors keep their direction.
  double sqrFrom = double(from.x) * from.x + double(from.y) * from.y + double(from.z) * from.z;
  double sqrTo = double(to.x) * to.x + double(to.y) * to.y + double(to.z) * to.z;
  double denominator = std::sqrt(sqrFrom * sqrTo);
  if (denominator < 1e-15) return 0.0f;
  double dot = double(from.x) * to.x + double(from.y) * to.y + double(from.z) * to.z;
  double c = std::fmin(1.0, std::fmax(-1.0, dot / denominator));
  return float(std::acos(c) * 180.0 / 3.14159265358979323846);
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  return angle(from, to) * sign(glm::dot(axis, glm::cross(from, to)));
}

float magnitude(Vec3 v) {
  return std::sqrt(glm::dot(v, v));
}
float sqrMagnitude(Vec3 v) {
  return glm::dot(v, v);
}

Vec3 normalizeSafe(Vec3 v) {
  float length = magnitude(v);
  if (length > kNormalizeEpsilon) return v / length;
  return Vec3(0.0f);
}

Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) {
  float sqrLength = glm::dot(planeNormal, planeNormal);
  if (sqrLength < std::numeric_limits<float>::min()) return v;
  return v - planeNormal * (glm::dot(v, planeNormal) / sqrLength);
}

Vec3 project(Vec3 v, Vec3 onNormal) {
  float sqrLength = glm::dot(onNormal, onNormal);
  if (sqrLength < std::numeric_limits<float>::min()) return Vec3(0.0f);
  return onNormal * (glm::dot(v, onNormal) / sqrLength);
}

namespace {

// The rule on the value's text: the shortest decimal digits that read back as the value.
double roundToByText(double value, int decimals) {
  // Shortest decimal digits that read back as the value, in scientific form d.ddde+XX.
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

  // digits[i] has place value 10^(exponent - i); keep those with place >= 10^-decimals.
  long keep = long(exponent) + decimals + 1;
  if (keep >= digitCount) return value;  // already has at most `decimals` decimals
  if (keep < 0) return std::copysign(0.0, value);

  std::uint64_t kept = 0;
  for (long i = 0; i < keep; ++i) kept = kept * 10 + std::uint64_t(digits[i] - '0');
  bool restNonZero = false;
  for (int i = int(keep) + 1; i < digitCount; ++i) restNonZero |= digits[i] != '0';
  char first = digits[keep];
  bool up = first > '5' || (first == '5' && (restNonZero || (kept & 1u)));
  if (up) ++kept;
  if (kept == 0) return std::copysign(0.0, value);

  // kept * 10^-decimals, converted with correct rounding by the library.
  char result[64];
  int n = std::snprintf(result, sizeof result, "%llue%d", static_cast<unsigned long long>(kept),
                        -decimals);
  double magnitudeResult = 0.0;
  if (n <= 0 || std::from_chars(result, result + n, magnitudeResult).ec != std::errc())
    return value;
  return std::copysign(magnitudeResult, value);
}

// 10^0 ... 10^22: every one is exact in a double.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double roundTo(double value, int decimals) {
  if (!std::isfinite(value) || value == 0.0) return value;
  const int places = decimals < 0 ? -decimals : decimals;
  if (places > 22) return roundToByText(value, decimals);
  // The value's shortest text T lies within half a unit in the last place of the value (of
  // the float, when the value is one), so T scaled by 10^decimals lies within `slack` of x.
  // Away from integers and from halves, x rounds as T does and no text is needed: x's floor
  // is T's, T has more than `decimals` decimals, and T is no tie.
  const double magnitude = std::fabs(value);
  const bool isFloat =
      magnitude <= double(std::numeric_limits<float>::max()) && double(float(value)) == value;
  const double scale = kPowersOfTen[places];
  const double x = decimals >= 0 ? magnitude * scale : magnitude / scale;
  const double slack = x * (isFloat ? 0x1p-22 : 0x1p-50);
  if (x + slack < 0.5) return std::copysign(0.0, value);
  if (x >= 0x1p52) return roundToByText(value, decimals);
  const double whole = std::floor(x);
  const double fraction = x - whole;  // exact below 2^52
  if (fraction <= slack || fraction >= 1.0 - slack || std::fabs(fraction - 0.5) <= slack)
    return roundToByText(value, decimals);
  const double kept = fraction > 0.5 ? whole + 1.0 : whole;
  if (kept == 0.0) return std::copysign(0.0, value);
  // kept and the power are exact, so one division (or product) rounds correctly, as the
  // decimal text kept e-decimals would read.
  return std::copysign(decimals >= 0 ? kept / scale : kept * scale, value);
}

int roundToInt(float value) {
  if (std::isnan(value)) return 0;
  float r = std::nearbyint(value);  // default rounding mode: nearest, ties to even
  if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (r <= -2147483648.0f) return std::numeric_limits<int>::min();
  return int(r);
}

float sign(float value) {
  return value >= 0.0f ? 1.0f : -1.0f;
}

bool approximately(float a, float b) {
  float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.0f);
}

}  // namespace eng::math
