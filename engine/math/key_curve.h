#pragma once
// Curves authored as keys (time, value, tangent) and evaluated as cubic Hermite segments.
#include <cstddef>
#include <vector>

namespace eng {

struct Keyframe {
  float time = 0;     // position on the curve's time axis (any unit the user chooses)
  float value = 0;    // curve value at time
  float tangent = 0;  // slope dValue/dTime at the key, used on both sides of it
  bool operator==(const Keyframe&) const = default;
};

class KeyCurve {
 public:
  // Must stay sorted by time. The constructor and addKey keep it so; code that edits keys
  // directly calls sortKeys() afterwards.
  std::vector<Keyframe> keys;

  KeyCurve() = default;
  explicit KeyCurve(std::vector<Keyframe> keys);

  // 0 for an empty curve; the first/last value before/after the key range; otherwise the
  // Hermite segment between the neighbouring keys. A non-finite tangent makes its segment
  // hold the left key's value (a step) rather than produce NaN. Does not allocate.
  float evaluate(float t) const;
  void addKey(float time, float value, float tangent = 0);
  void sortKeys();
  size_t length() const { return keys.size(); }

  // Straight line from (t0, v0) to (t1, v1); a single key when t0 == t1.
  static KeyCurve linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  // value everywhere, with keys at timeStart and timeEnd.
  static KeyCurve constant(float timeStart, float timeEnd, float value);
};

}  // namespace eng
