#include "tools/uiart/touch_art.h"

#include <cmath>

#include "tools/uiart/art_image.h"

namespace uiart {

namespace {

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kDark{0.11f, 0.12f, 0.14f, 0.82f};
constexpr Rgba kRim{0.85f, 0.86f, 0.88f, 0.95f};

float radius(float x, float y) {
  return std::sqrt(x * x + y * y);
}

// A rounded rectangle of half-size (hx, hy) and corner radius rc.
bool inRoundedRect(float x, float y, float hx, float hy, float rc) {
  const float dx = std::fabs(x) - (hx - rc), dy = std::fabs(y) - (hy - rc);
  if (dx <= 0 || dy <= 0) return std::fabs(x) <= hx && std::fabs(y) <= hy;
  return dx * dx + dy * dy <= rc * rc;
}

// The steering wheel seen from the driver: a gripped rim, three spokes and a hub, with a
// yellow mark at the top so a turn reads at a glance.
Shader wheel() {
  return [](float x, float y) -> Rgba {
    const float r = radius(x, y);
    if (r > 0.97f) return kClear;
    const float a = std::atan2(x, y);  // 0 up, clockwise positive
    if (r > 0.76f) {
      if (std::fabs(a) < 0.09f) return {1, 0.78f, 0.1f, 1};
      // Finger grips every 20 degrees.
      const float grip = std::fabs(std::fmod(a + 8 * kPi, kPi / 9) - kPi / 18);
      return grip < 0.02f ? Rgba{0.06f, 0.06f, 0.07f, 1} : Rgba{0.18f, 0.18f, 0.2f, 1};
    }
    if (r < 0.24f) return r < 0.2f ? Rgba{0.3f, 0.31f, 0.34f, 1} : Rgba{0.12f, 0.12f, 0.13f, 1};
    // Spokes to 9, 3 and 6 o'clock.
    const bool side = std::fabs(y + 0.05f) < 0.11f;
    const bool down = y < 0 && std::fabs(x) < 0.1f;
    if (side || down) return {0.22f, 0.22f, 0.24f, 1};
    return kClear;
  };
}

Shader stickBase() {
  return [](float x, float y) -> Rgba {
    const float r = radius(x, y);
    if (r > 0.97f) return kClear;
    if (r > 0.9f) return kRim;
    // Four faint direction marks.
    const bool mark = r > 0.72f && r < 0.84f && (std::fabs(x) < 0.05f || std::fabs(y) < 0.05f);
    return mark ? Rgba{0.8f, 0.8f, 0.82f, 0.6f} : Rgba{0.1f, 0.11f, 0.13f, 0.45f};
  };
}

Shader stickKnob() {
  return [](float x, float y) -> Rgba {
    const float r = radius(x, y);
    if (r > 0.96f) return kClear;
    // Lit from the top left.
    const float light = 0.72f + 0.22f * (-x + y) / 1.414f;
    return {light, light, light + 0.03f, 0.95f};
  };
}

// A pedal: a rounded plate with horizontal ribs, tinted (the accelerator tall, the brake wide).
Shader pedal(float hx, float hy, Rgba tint) {
  return [=](float x, float y) -> Rgba {
    if (!inRoundedRect(x, y, hx, hy, 0.18f)) return kClear;
    if (!inRoundedRect(x, y, hx - 0.07f, hy - 0.07f, 0.12f)) return kRim;
    const float rib = std::fabs(std::fmod(y + 4, 0.2f) - 0.1f);
    const float k = rib < 0.03f ? 0.55f : 1.0f;
    return {tint.r * k, tint.g * k, tint.b * k, 0.92f};
  };
}

// A steering arrow pointing right, or left (mirrored).
Shader arrow(bool left) {
  return [=](float px, float y) -> Rgba {
    const float x = left ? -px : px;
    const float r = radius(x, y);
    if (r > 0.97f) return kClear;
    if (r > 0.9f) return kRim;
    const bool head = x > -0.05f && x < 0.55f && std::fabs(y) < 0.55f - (x + 0.05f) * 0.92f;
    const bool shaft = x > -0.55f && x <= -0.05f && std::fabs(y) < 0.16f;
    return head || shaft ? Rgba{0.95f, 0.95f, 0.96f, 1} : kDark;
  };
}

// The round command button: white so that the scene's tint gives it its colour; the label
// is a text on top.
Shader roundButton() {
  return [](float x, float y) -> Rgba {
    const float r = radius(x, y);
    if (r > 0.97f) return kClear;
    if (r > 0.88f) return {0.2f, 0.2f, 0.22f, 0.9f};
    const float light = 0.9f + 0.1f * y;
    return {light, light, light, 0.88f};
  };
}

Shader zoom(bool in) {
  return [=](float x, float y) -> Rgba {
    const float r = radius(x, y);
    if (r > 0.97f) return kClear;
    if (r > 0.9f) return kRim;
    const bool bar = std::fabs(y) < 0.09f && std::fabs(x) < 0.5f;
    const bool post = in && std::fabs(x) < 0.09f && std::fabs(y) < 0.5f;
    return bar || post ? Rgba{0.95f, 0.95f, 0.96f, 1} : kDark;
  };
}

}  // namespace

bool drawTouchArt(const std::string& folder) {
  bool ok = true;
  ok &= writeImage(folder + "/touch_wheel.png", 256, wheel());
  ok &= writeImage(folder + "/touch_stick_base.png", 128, stickBase());
  ok &= writeImage(folder + "/touch_stick_knob.png", 64, stickKnob());
  ok &= writeImage(folder + "/touch_pedal_gas.png", 128,
                   pedal(0.55f, 0.95f, {0.35f, 0.62f, 0.38f, 1}));
  ok &= writeImage(folder + "/touch_pedal_brake.png", 128,
                   pedal(0.9f, 0.75f, {0.72f, 0.25f, 0.22f, 1}));
  ok &= writeImage(folder + "/touch_arrow_right.png", 128, arrow(false));
  ok &= writeImage(folder + "/touch_arrow_left.png", 128, arrow(true));
  ok &= writeImage(folder + "/touch_button.png", 64, roundButton());
  ok &= writeImage(folder + "/touch_zoom_in.png", 64, zoom(true));
  ok &= writeImage(folder + "/touch_zoom_out.png", 64, zoom(false));
  return ok;
}

}  // namespace uiart
