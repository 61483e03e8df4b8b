/*
 * Implements the rectangle hit test and the clamped colour blend.
 */
#include "engine/math/types.h"

#include <algorithm>

namespace eng {

// A zero or negative width or height contains no point.
bool Rect::contains(Vec2 point) const {
  return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
}

Color lerp(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace eng
