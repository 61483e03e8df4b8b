/*
 * Paints gauge faces onto a round bezel that is clear outside its rim. Both faces start from
 * blankFace and place ticks and labels through polar, which turns an angle and a radius into image
 * coordinates. dialFace reads its scale from a DialScale, while fuelFace has fixed marks. Later
 * strokes cover earlier ones, so the hub disc comes last.
 */
#include "tools/modelgen/dial_faces.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace modelgen {

namespace {

constexpr double kPi = std::numbers::pi;
const Rgba kFace{0.08, 0.09, 0.11, 1}, kBezel{0.75, 0.75, 0.78, 1}, kScale{0.92, 0.92, 0.92, 1},
    kRed{0.9, 0.15, 0.1, 1}, kUnit{0.62, 0.66, 0.72, 1};

// A point at `r` pixels from the centre, `fromUp` degrees counter-clockwise from straight up.
void polar(double cx, double cy, double r, double fromUp, double& x, double& y) {
  const double a = fromUp * kPi / 180;
  // Image y grows downwards, hence both minus signs: 135 degrees lands at the lower left, -135 at
  // the lower right.
  x = cx - std::sin(a) * r;
  y = cy - std::cos(a) * r;
}

Image blankFace(int size) {
  Image img(size, size, {0, 0, 0, 0});
  const double c = size / 2.0, r = size / 2.0;
  img.disc(c, c, r * 0.98, kBezel);
  img.disc(c, c, r * 0.93, kFace);
  return img;
}

}  // namespace

Image dialFace(const DialScale& s) {
  const int size = 256;
  Image img = blankFace(size);
  const double c = size / 2.0, r = size / 2.0;
  // minorStep must be positive for the loop to end, and labelStep and labelDivisor nonzero. Value
  // 45 of 90 gives 135 - 135 = 0 degrees, straight up.
  for (int v = 0; v <= s.fullScale; v += s.minorStep) {
    const double fromUp = 135.0 - 270.0 * v / s.fullScale;
    const bool major = v % s.labelStep == 0;
    const Rgba colour = v >= s.redFrom ? kRed : kScale;
    double x0, y0, x1, y1;
    polar(c, c, r * (major ? 0.72 : 0.8), fromUp, x0, y0);
    polar(c, c, r * 0.88, fromUp, x1, y1);
    img.line(x0, y0, x1, y1, major ? 4.0 : 2.0, colour);
    if (major) {
      char label[16];
      std::snprintf(label, sizeof label, "%d", v / s.labelDivisor);
      double lx, ly;
      polar(c, c, r * 0.55, fromUp, lx, ly);
      img.text(label, lx, ly + r * 0.07, r * 0.19, colour, Image::Font::SansBold,
               Image::Align::Centre);
    }
  }
  // The arc along the scale.
  for (int k = 0; k <= 540; ++k) {
    // Steps of half a degree are about 0.96 px apart at this radius, so the 1.6 px discs merge
    // into an unbroken arc.
    const double v = s.fullScale * k / 540.0;
    double x, y;
    polar(c, c, r * 0.86, 135.0 - 270.0 * k / 540.0, x, y);
    img.disc(x, y, 1.6, v >= s.redFrom ? kRed : kScale);
  }
  img.text(s.unit, c, c + (s.unitBelowHub ? r * 0.34 : -r * 0.22), r * 0.13, kUnit,
           Image::Font::Sans, Image::Align::Centre);
  if (!s.centreUnit.empty())
    img.text(s.centreUnit, c, c + r * 0.86, r * 0.12, kUnit, Image::Font::Sans,
             Image::Align::Centre);
  img.disc(c, c, r * 0.08, kBezel);
  return img;
}

Image fuelFace() {
  const int size = 128;
  Image img = blankFace(size);
  const double c = size / 2.0, r = size / 2.0;
  for (int k = 0; k <= 4; ++k) {
    // Five ticks, 33.75 degrees apart, run counter-clockwise from the upper right; the last two
    // are red.
    const double fromUp = -67.5 + 33.75 * k;  // F (k = 0) … E (k = 4)
    double x0, y0, x1, y1;
    polar(c, c, r * 0.68, fromUp, x0, y0);
    polar(c, c, r * 0.88, fromUp, x1, y1);
    img.line(x0, y0, x1, y1, k % 2 ? 2.0 : 3.0, k >= 3 ? kRed : kScale);
  }
  double x, y;
  polar(c, c, r * 0.5, -67.5, x, y);
  img.text("F", x, y + r * 0.12, r * 0.3, kScale, Image::Font::SansBold, Image::Align::Centre);
  polar(c, c, r * 0.5, 67.5, x, y);
  img.text("E", x, y + r * 0.12, r * 0.3, kRed, Image::Font::SansBold, Image::Align::Centre);
  img.disc(c, c, r * 0.1, kBezel);
  return img;
}

}  // namespace modelgen
