#include "engine/render/render_settings.h"

namespace eng {

namespace {
struct State {
  FogSettings fog;
  AmbientSettings ambient;
  std::shared_ptr<Material> sky;
  BloomSettings bloom;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

FogSettings& RenderSettings::fog() {
  return state().fog;
}
AmbientSettings& RenderSettings::ambient() {
  return state().ambient;
}
const std::shared_ptr<Material>& RenderSettings::skybox() {
  return state().sky;
}
void RenderSettings::setSkybox(std::shared_ptr<Material> sky) {
  state().sky = std::move(sky);
}
BloomSettings& RenderSettings::bloom() {
  return state().bloom;
}
void RenderSettings::reset() {
  state() = State{};
}

void SceneRenderSettings::visit(FieldVisitor& v) {
  field(v, "fog", fog);
  field(v, "fogMode", fogMode);
  field(v, "fogColor", fogColor);
  field(v, "fogDensity", fogDensity);
  field(v, "fogStartDistance", fogStartDistance);
  field(v, "fogEndDistance", fogEndDistance);
  field(v, "ambientMode", ambientMode);
  field(v, "ambientSkyColor", ambientSkyColor);
  field(v, "ambientEquatorColor", ambientEquatorColor);
  field(v, "ambientGroundColor", ambientGroundColor);
  field(v, "ambientIntensity", ambientIntensity);
  field(v, "reflectionIntensity", reflectionIntensity);
  field(v, "skybox", skybox);
}

void SceneRenderSettings::awake() {
  FogSettings& f = RenderSettings::fog();
  f.enabled = fog;
  f.mode = static_cast<FogMode>(std::clamp(fogMode, 0, 2));
  f.color = fogColor;
  f.density = fogDensity;
  f.startDistance = fogStartDistance;
  f.endDistance = fogEndDistance;
  AmbientSettings& a = RenderSettings::ambient();
  a.mode = ambientMode == static_cast<int>(AmbientMode::Gradient) ? AmbientMode::Gradient
                                                                  : AmbientMode::Flat;
  a.skyColor = ambientSkyColor;
  a.equatorColor = ambientEquatorColor;
  a.groundColor = ambientGroundColor;
  a.intensity = ambientIntensity;
  a.reflectionIntensity = reflectionIntensity;
  if (skybox) RenderSettings::setSkybox(skybox.shared());
}

}  // namespace eng
