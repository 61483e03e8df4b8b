// Draws the UI artwork as deterministic RGBA PNGs, anti-aliased by 4x4 supersampling: the
// dashboard (a dial face with a 270-degree scale, ticks every tenth; a fuel gauge face with a
// 135-degree scale; a needle; the hand-brake and engine lamps), the prize wheel of eight
// sectors with its pointer, and the on-screen touch controls (touch_art.cpp).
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

// The prize wheel: `sectors` equal sectors in alternating colours, sector k centred k × width
// clockwise from straight up (where the pointer stands), so a counter-clockwise turn by θ brings
// sector round(θ / width) under the pointer. A rim and a hub.
Shader prizeWheel(int sectors) {
  const Rgba colours[] = {{0.93f, 0.67f, 0.11f, 1},
                          {0.15f, 0.45f, 0.75f, 1},
                          {0.85f, 0.25f, 0.2f, 1},
                          {0.2f, 0.6f, 0.3f, 1}};
  return [=](float x, float y) -> Rgba {
    float r = std::sqrt(x * x + y * y);
    if (r > 0.98f) return {0, 0, 0, 0};
    if (r > 0.92f) return {0.95f, 0.95f, 0.95f, 1};  // rim
    if (r < 0.12f) return {0.95f, 0.95f, 0.95f, 1};  // hub
    const float width = 360.0f / static_cast<float>(sectors);
    float clockwise = -angleFromUp(x, y);
    while (clockwise < 0) clockwise += 360;
    const int k = static_cast<int>(std::floor((clockwise + width / 2) / width)) % sectors;
    float edge = std::fmod(clockwise + width / 2, width);
    if (edge < 0.6f || edge > width - 0.6f) return {0.98f, 0.98f, 0.98f, 1};  // divider
    return colours[k % 4];
  };
}

// The pointer above the wheel: a triangle pointing down.
Shader pointer() {
  return [](float x, float y) -> Rgba {
    const float t = (1 - y) / 2;  // 0 at the top, 1 at the tip
    if (t < 0.9f && std::abs(x) < 0.8f * (1 - t / 0.9f)) return {0.95f, 0.1f, 0.1f, 1};
    return {0, 0, 0, 0};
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
  ok &= writeImage(out + "/prize_wheel.png", 512, prizeWheel(8));
  ok &= writeImage(out + "/prize_pointer.png", 64, pointer());
  ok &= uiart::drawTouchArt(out);
  return ok ? 0 : 1;
}
