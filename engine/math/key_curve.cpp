/*
 * Interpolates between keyframes with cubic Hermite curves and holds the end values outside them.
 * evaluate() finds its segment by binary search, so keys must stay sorted by time; the constructor
 * and addKey() see to that, and a direct change of key times needs sortKeys() afterwards.
 */
#include "engine/math/key_curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

namespace {
bool earlier(const Keyframe& a, const Keyframe& b) {
  return a.time < b.time;
}
}  // namespace

KeyCurve::KeyCurve(std::vector<Keyframe> k) : keys(std::move(k)) {
  sortKeys();
}

void KeyCurve::sortKeys() {
  std::stable_sort(keys.begin(), keys.end(), earlier);
}

void KeyCurve::addKey(float time, float value, float tangent) {
  Keyframe key{time, value, tangent};
  // After keys of equal time, so repeated adds keep their order.
  keys.insert(std::upper_bound(keys.begin(), keys.end(), key, earlier), key);
}

float KeyCurve::evaluate(float t) const {
  if (keys.empty()) return 0.0f;
  if (!(t > keys.front().time)) return keys.front().value;  // also catches NaN
  if (t >= keys.back().time) return keys.back().value;
  // First key strictly after t; it exists and is not the first key.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const Keyframe& k) { return time < k.time; });
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  float span = k1.time - k0.time;
  if (!(span > 0.0f)) return k1.value;
  // A tangent that is not finite makes the segment a step, which holds the earlier value until the
  // next key.
  if (!std::isfinite(k0.tangent) || !std::isfinite(k1.tangent)) return k0.value;
  float s = (t - k0.time) / span;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so span scales them to the segment. From (0, 0) to (2,
  // 4) with slope 2, t = 1 gives 0.5 + 2 - 0.5 = 2.
  return h00 * k0.value + h10 * span * k0.tangent + h01 * k1.value + h11 * span * k1.tangent;
}

KeyCurve KeyCurve::linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  KeyCurve curve;
  // Equal times would divide by zero below, so one key with the end value remains.
  if (timeStart == timeEnd) {
    curve.addKey(timeStart, valueEnd);
    return curve;
  }
  float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  curve.addKey(timeStart, valueStart, slope);
  curve.addKey(timeEnd, valueEnd, slope);
  return curve;
}

KeyCurve KeyCurve::constant(float timeStart, float timeEnd, float value) {
  KeyCurve curve;
  curve.addKey(timeStart, value);
  if (timeEnd != timeStart) curve.addKey(timeEnd, value);
  return curve;
}

}  // namespace eng
