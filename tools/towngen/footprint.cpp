/*
 * Tests turned ground rectangles against each other, or against a point, by projecting the
 * distance between them onto the rectangles' own side directions.
 */
#include "tools/towngen/footprint.h"

#include <cmath>

namespace towngen {

namespace {

// Half the extent of a rectangle projected on a unit axis.
double projectedRadius(const Footprint& f, Vec2 axis) {
  Vec2 h = f.heading.normalized();
  return f.halfAlong * std::fabs(h.dot(axis)) + f.halfAcross * std::fabs(h.rightOf().dot(axis));
}

}  // namespace

bool Footprint::overlaps(const Footprint& other, double slack) const {
  Vec2 axes[4] = {heading.normalized(), heading.normalized().rightOf(), other.heading.normalized(),
                  other.heading.normalized().rightOf()};
  Vec2 d = other.centre - centre;
  for (Vec2 axis : axes) {
    double gap =
        std::fabs(d.dot(axis)) - projectedRadius(*this, axis) - projectedRadius(other, axis);
    // One axis with a gap proves them apart. A negative gap is a depth of overlap: with the
    // default slack, 0.0000005 m still counts as apart, 0.01 m does not.
    if (gap >= -slack) return false;
  }
  return true;
}

bool Footprint::contains(Vec2 p, double margin) const {
  Vec2 h = heading.normalized();
  Vec2 d = p - centre;
  return std::fabs(d.dot(h)) <= halfAlong + margin &&
         std::fabs(d.dot(h.rightOf())) <= halfAcross + margin;
}

}  // namespace towngen
