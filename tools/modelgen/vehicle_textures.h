#pragma once
// Textures of the vehicles: bus liveries, the destination sign's LED face, the cab's
// instrument panel, floor and seat fabric, car paint details.
#include <string>

#include "tools/modelgen/image.h"

namespace modelgen {

// The look of a bus's sides.
struct Livery {
  std::string id;         // "municipal", "intercity" …
  Rgba base;              // main body colour
  Rgba band;              // the dark band around the windows
  Rgba accent;            // the sweeping stripe
  Rgba skirt;             // below the stripe
  std::string fleetName;  // painted on the sides
  std::string fleetNumber;
};

Livery municipalLivery();
Livery intercityLivery();

// Both sides in one image: the upper half is the right side seen from outside (the front at
// the image's right), the lower half the left side (the front at the image's left). The side
// runs the bus's whole length across and from `bottom` to `top` (metres) down the half.
struct SidePanelSpan {
  double length = 12.0, bottom = 0.4, top = 2.95;
  double beltHeight = 1.45, windowBottom = 1.55, windowTop = 2.78;
};
Image liveryImage(const Livery& l, const SidePanelSpan& span);

// A destination sign's amber LED face with `text` (upper case reads best).
Image destinationSign(const std::string& line, const std::string& text);

// The cab's instrument panel: speedometer 0–120 km/h and revolution counter 0–3000 rpm over
// 270°, a fuel gauge over 135°, warning lamps. Geometry in metres of the panel (see the cab).
struct InstrumentLayout {
  double width = 0.56, height = 0.26;
  double dialRadius = 0.095;
  double speedX = 0.15, rpmX = -0.15, dialY = 0.02;  // from the panel centre, x to the right
  double fuelX = 0.0, fuelY = -0.06, fuelRadius = 0.05;
  int speedMax = 120, rpmMax = 3000;
};
Image instrumentPanel(const InstrumentLayout& layout);

Image floorTexture();
Image seatFabric(Rgba base, Rgba fleck);

}  // namespace modelgen
