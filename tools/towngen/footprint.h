#pragma once
// A rectangle on the ground plane, turned about the vertical axis: what an object covers
// seen from above. Used to keep buildings, lamps and trees off carriageways and pavements.
#include "tools/towngen/vec2.h"

namespace towngen {

struct Footprint {
  Vec2 centre;
  double halfAlong = 0;   // m, half length along the heading
  double halfAcross = 0;  // m, half width across it
  Vec2 heading{0, 1};     // unit direction of the length

  // Separating-axis test. Rectangles that only touch along an edge (within `slack` metres)
  // do not overlap, so neighbouring road pieces laid edge to edge are not reported.
  bool overlaps(const Footprint& other, double slack = 1e-6) const;
  // True if the point lies inside (or within `margin` metres of) the rectangle.
  bool contains(Vec2 p, double margin = 0) const;
};

}  // namespace towngen
