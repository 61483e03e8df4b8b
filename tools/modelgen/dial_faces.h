#pragma once
// Faces of the on-screen gauge panel's dials with their numbers and units, drawn for one
// vehicle's full scale (the panel's needles show fractions of the vehicle's top speed and
// maximum engine speed, so the numbers belong to the vehicle). Same geometry as the panel's
// plain faces: 256 px, a 270° scale clockwise from the lower left.
#include <string>

#include "tools/modelgen/image.h"

namespace modelgen {

struct DialScale {
  int fullScale = 90;         // value at the end of the sweep
  int minorStep = 5;          // a tick every this much
  int labelStep = 10;         // a number every this much
  int labelDivisor = 1;       // numbers are value / divisor ("x100 rpm")
  std::string unit;           // printed on the face
  int redFrom = 1 << 30;      // red from this value on
  std::string centreUnit;     // under the figure the panel writes in the dial (the mph figure)
  bool unitBelowHub = false;  // the unit under the hub (the panel writes in the upper half)
};

Image dialFace(const DialScale& scale);
// The fuel gauge: F at rest (upper right), E 135° counter-clockwise from it.
Image fuelFace();

}  // namespace modelgen
