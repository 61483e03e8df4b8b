/*
 * Keeps a list of enabled lights and turns a component's raw fields into a RenderLight. onEnable()
 * and onDisable() add and remove the light; the list holds plain pointers, so a light must be
 * disabled before it is destroyed.
 */
#include "engine/render/light.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"

namespace eng {

namespace {
std::vector<Light*>& registry() {
  static std::vector<Light*> lights;
  return lights;
}
}  // namespace

void Light::visit(FieldVisitor& v) {
  field(v, "lightType", lightKind);  // "type" names the component in scene files
  field(v, "color", color);
  field(v, "intensity", intensity);
  field(v, "range", range);
  field(v, "spotAngle", spotAngle);
  field(v, "shadows", shadows);
  field(v, "shadowStrength", shadowStrength);
  field(v, "renderMode", renderMode);
  field(v, "cullingMask", cullingMask);
}

void Light::onEnable() {
  auto& r = registry();
  // The search keeps a repeated enable from listing a light twice.
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Light::onDisable() {
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Light*>& Light::allLights() {
  return registry();
}

LightType Light::lightType() const {
  // The field is a plain int, so out-of-range values are clamped: 7 becomes 2, a point light.
  return static_cast<LightType>(std::clamp(lightKind, 0, 2));
}

void Light::toRenderLight(RenderLight& out) const {
  const Transform& t = transform();
  out.type = lightType();
  out.position = t.position();
  out.direction = t.forward();
  out.color = color;
  out.intensity = std::max(intensity, 0.0f);
  out.range = std::max(range, 0.0f);
  out.spotAngle = spotAngle;
  out.castsShadows = shadows != static_cast<int>(LightShadows::None);
  out.shadowStrength = std::clamp(shadowStrength, 0.0f, 1.0f);
  // The default -1 converts to all 32 bits set, which matches any layer bit.
  out.cullingMask = static_cast<uint32_t>(cullingMask);
}

}  // namespace eng
