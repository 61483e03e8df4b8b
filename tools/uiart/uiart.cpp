// Draws the UI artwork as deterministic RGBA PNGs, anti-aliased by 4x4 supersampling: the
// dashboard (a dial face with a 270-degree scale, ticks every tenth; a fuel gauge face with a
// 135-degree scale; a needle; the hand-brake and engine lamps) and the on-screen touch
// controls (touch_art.cpp).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tools/uiart/art_image.h"
#include "tools/uiart/touch_art.h"

namespace {

using uiart::kPi;
using uiart::Rgba;
using uiart::Shader;
using uiart::writeImage;

// Angle in degrees measured counter-clockwise from straight up.
float angleFromUp(float x, float y) {
  float a = std::atan2(-x, y) * 180 / kPi;
  return a;
}

// True when `a` (deg from up, CCW) lies on the arc that starts at `start` and sweeps `sweep`
// degrees clockwise (negative direction).
bool onClockwiseArc(float a, float start, float sweep) {
  float d = start - a;
  while (d < 0) d += 360;
  while (d >= 360) d -= 360;
  return d <= sweep;
}

Shader dial(float start, float sweep, int ticks, Rgba scale, Rgba redZone, float redFrom) {
  return [=](float x, float y) -> Rgba {
    float r = std::sqrt(x * x + y * y);
    if (r > 0.98f) return {0, 0, 0, 0};
    if (r > 0.93f) return {0.75f, 0.75f, 0.78f, 1};  // bezel
    Rgba face{0.08f, 0.09f, 0.11f, 1};
    float a = angleFromUp(x, y);
    if (onClockwiseArc(a, start, sweep)) {
      float d = start - a;
      while (d < 0) d += 360;
      float f = d / sweep;
      bool major = false;
      for (int t = 0; t <= ticks; ++t)
        if (std::abs(f * ticks - t) * sweep / ticks < 1.4f) major = true;
      if (r > 0.72f && r < 0.88f && major) return f >= redFrom ? redZone : scale;
      if (r > 0.84f && r < 0.88f) return f >= redFrom ? redZone : scale;
    }
    if (r < 0.08f) return {0.75f, 0.75f, 0.78f, 1};  // hub
    return face;
  };
}

Shader needle() {
  // A needle pointing up from the centre of the lower edge (pivot at (0.5, 0) of the image).
  return [](float x, float y) -> Rgba {
    float t = (y + 1) / 2;  // 0 at the pivot, 1 at the tip
    float half = 0.16f * (1 - t) + 0.03f;
    if (std::abs(x) <= half && t < 0.97f) return {0.95f, 0.25f, 0.1f, 1};
    return {0, 0, 0, 0};
  };
}

Shader lamp(Rgba colour, bool ring) {
  return [=](float x, float y) -> Rgba {
    float r = std::sqrt(x * x + y * y);
    if (r > 0.95f) return {0, 0, 0, 0};
    if (ring && r > 0.55f && r < 0.75f) return colour;
    if (!ring && r < 0.75f && std::abs(x) < 0.22f + 0.4f * (y < -0.2f)) return colour;
    if (r > 0.85f) return colour;
    return {0.05f, 0.05f, 0.05f, 0.8f};
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bus_uiart OUTPUT_FOLDER\n");
    return 2;
  }
  std::string out = argv[1];
  Rgba white{0.92f, 0.92f, 0.92f, 1}, red{0.9f, 0.15f, 0.1f, 1}, amber{1, 0.7f, 0.1f, 1};
  bool ok = true;
  // The speed and engine dials sweep 270 degrees clockwise from lower left (135 deg from up).
  ok &= writeImage(out + "/dial_speed.png", 256, dial(135, 270, 10, white, white, 2));
  ok &= writeImage(out + "/dial_rpm.png", 256, dial(135, 270, 9, white, red, 0.8f));
  // The fuel gauge: full at rest (67.5 deg right of up), empty 135 degrees counter-clockwise.
  ok &= writeImage(out + "/dial_fuel.png", 128, dial(67.5f, 135, 4, white, red, 0.75f));
  ok &= writeImage(out + "/needle.png", 64, needle());
  ok &= writeImage(out + "/lamp_handbrake.png", 64, lamp(red, true));
  ok &= writeImage(out + "/lamp_engine.png", 64, lamp(amber, false));
  ok &= uiart::drawTouchArt(out);
  return ok ? 0 : 1;
}
