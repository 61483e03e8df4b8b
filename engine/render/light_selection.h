#pragma once
// Chooses which lights shade one draw item. Forward shading takes a bounded number of lights
// per object; a bus alone carries a dozen (beams, brake, reverse, indicators), so the
// strongest lights at the object win and the rest are left out for that object only.
#include <cstdint>
#include <span>

#include "engine/math/bounds.h"
#include "engine/render/render_types.h"

namespace eng {

constexpr int kMaxLightsPerDraw = 16;

struct LightSelection {
  int count = 0;
  int indices[kMaxLightsPerDraw];  // into the frame's light list, strongest first
};

class LightSelector {
 public:
  // Directional lights always count; spot and point lights count when their range reaches
  // the bounds and their cone could. A light whose culling mask excludes the layer is skipped.
  // At most `maxLocalLights` spot and point lights are kept (the quality's pixel light count).
  static void select(std::span<const RenderLight> lights, const Bounds& worldBounds, int layer,
                     LightSelection& out, int maxLocalLights = kMaxLightsPerDraw);
  // How strongly a light reaches the bounds (0 = not at all); used to rank.
  static float influence(const RenderLight& light, const Bounds& worldBounds);
};

}  // namespace eng
