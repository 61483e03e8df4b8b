#include "engine/render/light_selection.h"

#include <algorithm>
#include <cmath>

namespace eng {

float LightSelector::influence(const RenderLight& light, const Bounds& b) {
  float brightness = light.intensity * std::max({light.color.r, light.color.g, light.color.b});
  if (brightness <= 0.0f) return 0.0f;
  // Directional lights rank above any local light so that the sun is never dropped.
  if (light.type == LightType::Directional) return 1e6f + brightness;
  float range = std::max(light.range, 0.0f);
  float d2 = b.sqrDistance(light.position);
  if (d2 > range * range) return 0.0f;
  if (light.type == LightType::Spot) {
    // The cone widened by the bounds' radius: outside it nothing can be lit.
    Vec3 to = b.center - light.position;
    float dist = glm::length(to);
    float radius = glm::length(b.extents);
    if (dist > radius) {
      float half = glm::radians(std::clamp(light.spotAngle, 1.0f, 179.0f) * 0.5f);
      float cosToCentre = glm::dot(to / dist, light.direction);
      float slack = std::asin(std::min(radius / dist, 1.0f));
      if (std::acos(std::clamp(cosToCentre, -1.0f, 1.0f)) > half + slack) return 0.0f;
    }
  }
  float r = std::sqrt(d2) / std::max(range, 1e-3f);
  return brightness * (1.0f - r) / (1.0f + 25.0f * r * r) + 1e-6f;
}

void LightSelector::select(std::span<const RenderLight> lights, const Bounds& b, int layer,
                           LightSelection& out, int maxLocalLights) {
  float weights[kMaxLightsPerDraw];
  out.count = 0;
  const uint32_t bit = (layer >= 0 && layer < kRenderLayerCount) ? (1u << layer) : 0u;
  for (int i = 0; i < static_cast<int>(lights.size()); ++i) {
    const RenderLight& l = lights[static_cast<size_t>(i)];
    if ((l.cullingMask & bit) == 0) continue;
    float w = influence(l, b);
    if (w <= 0.0f) continue;
    // Insertion into a small sorted array: no allocation, at most 16 entries.
    int pos = out.count;
    if (pos == kMaxLightsPerDraw) {
      if (w <= weights[kMaxLightsPerDraw - 1]) continue;
      pos = kMaxLightsPerDraw - 1;
    } else {
      ++out.count;
    }
    while (pos > 0 && weights[pos - 1] < w) {
      weights[pos] = weights[pos - 1];
      out.indices[pos] = out.indices[pos - 1];
      --pos;
    }
    weights[pos] = w;
    out.indices[pos] = i;
  }
  // Directional lights rank first, so the local ones beyond the limit are the tail.
  int directional = 0;
  while (directional < out.count &&
         lights[static_cast<size_t>(out.indices[directional])].type == LightType::Directional)
    ++directional;
  out.count = std::min(out.count, directional + std::max(maxLocalLights, 0));
}

}  // namespace eng
