#pragma once
// The visible part of a filled image (gauges, progress bars, timers): horizontal and vertical
// fills from an edge, and radial fills (90, 180 or 360 degrees) sweeping from an origin.
// The shape is a polygon in unit coordinates of the image (u right, v up), star-shaped about
// its first point, ready to be drawn as a triangle fan.
#include <vector>

#include "engine/math/types.h"

namespace eng {

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Origins per method:
//   Horizontal: 0 left, 1 right.        Vertical: 0 bottom, 1 top.
//   Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the pivot corner).
//   Radial180: 0 bottom, 1 left, 2 top, 3 right (the pivot edge).
//   Radial360: 0 bottom, 1 right, 2 top, 3 left (where the sweep starts).
struct ImageFill {
  FillMethod method = FillMethod::Radial360;
  int origin = 0;
  float amount = 1.0f;  // 0 … 1, clamped
  bool clockwise = true;
};

class ImageFillShape {
 public:
  // Clears `out` and writes the polygon; empty when nothing is visible.
  static void polygon(const ImageFill& fill, std::vector<Vec2>& out);
};

}  // namespace eng
