/*
 * Grows, tests and transforms axis-aligned boxes by comparing distances from the centre with the
 * half-sizes; touching faces count as contained or intersecting.
 */
#include "engine/math/bounds.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Bounds::encapsulate(Vec3 point) {
  Vec3 lo = glm::min(min(), point);
  Vec3 hi = glm::max(max(), point);
  *this = fromMinMax(lo, hi);
}

bool Bounds::contains(Vec3 point) const {
  Vec3 d = glm::abs(point - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool Bounds::intersects(const Bounds& other) const {
  Vec3 d = glm::abs(other.center - center);
  Vec3 e = extents + other.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

Bounds Bounds::transformed(const Mat4& m) const {
  Vec3 c = Vec3(m * Vec4(center, 1.0f));
  // The absolute matrix maps the half-size onto the new axes (Arvo's method).
  Vec3 e;
  // A half-size of (1, 1, 1) turned 45 degrees about z gives 0.707 + 0.707 = 1.414 on x and y.
  for (int row = 0; row < 3; ++row) {
    e[row] = std::abs(m[0][row]) * extents.x + std::abs(m[1][row]) * extents.y +
             std::abs(m[2][row]) * extents.z;
  }
  return {c, e};
}

float Bounds::sqrDistance(Vec3 point) const {
  // Axes on which the point lies within the box would go negative, so they count as 0.
  Vec3 d = glm::max(glm::abs(point - center) - extents, Vec3(0.0f));
  return glm::dot(d, d);
}

}  // namespace eng
