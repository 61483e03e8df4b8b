/*
 * Turns a fill description into a polygon in the unit square. Horizontal and vertical fills become
 * a plain quad and return early. Radial fills pick a pivot, a sweep and a start angle, then emit
 * the pivot, the point where the start ray meets the border, the square's corners passed on the
 * way and the point where the end ray leaves.
 */
#include "engine/ui/image_fill.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
constexpr float kDeg = 3.14159265f / 180.0f;

// Follows the ray from `c` to the nearest side it heads for; near-zero components are skipped to
// avoid dividing by them, and the clamp removes rounding overshoot.
Vec2 boundaryPoint(Vec2 c, float angleDeg) {
  Vec2 d(std::cos(angleDeg * kDeg), std::sin(angleDeg * kDeg));
  float t = 1e9f;
  if (d.x > 1e-6f) t = std::min(t, (1.0f - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1.0f - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  Vec2 p = c + d * t;
  return glm::clamp(p, Vec2(0.0f), Vec2(1.0f));
}

// fmod keeps the sign of its input, so -45 stays -45 and needs the extra turn to give 315.
float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360.0f : a;
}
}  // namespace

void ImageFillShape::polygon(const ImageFill& f, std::vector<Vec2>& out) {
  out.clear();
  const float amount = std::clamp(f.amount, 0.0f, 1.0f);
  if (amount <= 0.0f) return;
  const int o = std::clamp(f.origin, 0, 3);
  switch (f.method) {
    case FillMethod::Horizontal: {
      float a = (o == 0) ? 0.0f : 1.0f - amount, b = (o == 0) ? amount : 1.0f;
      out = {{a, 0}, {a, 1}, {b, 1}, {b, 0}};
      return;
    }
    case FillMethod::Vertical: {
      float a = (o == 0) ? 0.0f : 1.0f - amount, b = (o == 0) ? amount : 1.0f;
      out = {{0, a}, {0, b}, {1, b}, {1, a}};
      return;
    }
    default:
      break;
  }
  // Radial: pivot, sweep length and the angle where a clockwise sweep starts.
  Vec2 c;
  float sweep, startCw;
  if (f.method == FillMethod::Radial90) {
    static const Vec2 pivots[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static const float starts[4] = {90, 0, -90, 180};
    c = pivots[o];
    sweep = 90;
    startCw = starts[o];
  } else if (f.method == FillMethod::Radial180) {
    static const Vec2 pivots[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static const float starts[4] = {180, 90, 0, -90};
    c = pivots[o];
    sweep = 180;
    startCw = starts[o];
  } else {
    static const float starts[4] = {-90, 0, 90, 180};
    c = {0.5f, 0.5f};
    sweep = 360;
    startCw = starts[o];
  }
  const float length = sweep * amount;
  // Counter-clockwise partial sweeps start at the far end of the range (full circles at the
  // same origin).
  const float start = f.clockwise ? startCw : (sweep < 360 ? startCw - sweep : startCw);
  const float sign = f.clockwise ? -1.0f : 1.0f;

  out.push_back(c);
  out.push_back(boundaryPoint(c, start));
  struct Corner {
    float along;
    Vec2 p;
  };
  Corner corners[4];
  int n = 0;
  for (Vec2 p : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
    Vec2 d = p - c;
    // The pivot can itself be a corner (Radial90) and has no direction from itself.
    if (glm::dot(d, d) < 1e-8f) continue;
    float ang = std::atan2(d.y, d.x) / kDeg;
    float along = wrap360(sign * (ang - start));
    // Corners on the start or end ray are left out, as boundaryPoint already yields them.
    // Clockwise Radial360 from origin 0 at 0.25 starts at -90 with length 90: (0, 0) lies 45 along
    // and stays, (1, 0) lies 315 along and drops out.
    if (along > 1e-4f && along < length - 1e-4f) corners[n++] = {along, p};
  }
  for (int i = 1; i < n; ++i) {  // at most four: insertion sort
    for (int j = i; j > 0 && corners[j].along < corners[j - 1].along; --j) {
      std::swap(corners[j], corners[j - 1]);
    }
  }
  for (int i = 0; i < n; ++i) out.push_back(corners[i].p);
  if (length < 360.0f - 1e-3f) {
    out.push_back(boundaryPoint(c, start + sign * length));
  } else {
    out.push_back(boundaryPoint(c, start + sign * 359.999f));
  }
}

}  // namespace eng
