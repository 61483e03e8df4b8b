/*
 * Keeps one process-wide set of fog, ambient, sky, bloom and darkness values behind static
 * accessors. Fog, ambient and bloom are handed out as mutable references, so writes to them go
 * unrecorded; darkness goes through a setter that advances a revision number pollers can compare.
 * A SceneRenderSettings component copies its fields into this shared state once, in awake(), so
 * the last one to awake wins.
 */
#include "engine/render/render_settings.h"

#include <algorithm>

namespace eng {

namespace {
struct State {
  FogSettings fog;
  AmbientSettings ambient;
  std::shared_ptr<Material> sky;
  BloomSettings bloom;
  float darkness = 0;
  uint64_t darknessRevision = 0;
};
// Built on first call. reset() assigns into this same object, so references from fog(), ambient()
// and bloom() stay valid across it.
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
float RenderSettings::darkness() {
  return state().darkness;
}
void RenderSettings::setDarkness(float value) {
  value = std::clamp(value, 0.0f, 1.0f);
  // Compared after clamping: asking for 1.5 while darkness is already 1 leaves the revision alone.
  if (value == state().darkness) return;
  state().darkness = value;
  ++state().darknessRevision;
}
uint64_t RenderSettings::darknessRevision() {
  return state().darknessRevision;
}
void RenderSettings::reset() {
  // The revision keeps counting, so that a switch never mistakes a reset for no change.
  const uint64_t revision = state().darknessRevision + 1;
  state() = State{};
  state().darknessRevision = revision;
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
  field(v, "darkness", darkness);
  field(v, "skybox", skybox);
}

void SceneRenderSettings::awake() {
  FogSettings& f = RenderSettings::fog();
  f.enabled = fog;
  // Clamped before the cast, so an authored 7 becomes 2 (exponential squared) and not an invalid
  // enumerator.
  f.mode = static_cast<FogMode>(std::clamp(fogMode, 0, 2));
  f.color = fogColor;
  f.density = fogDensity;
  f.startDistance = fogStartDistance;
  f.endDistance = fogEndDistance;
  AmbientSettings& a = RenderSettings::ambient();
  // Any number other than Gradient's falls back to Flat.
  a.mode = ambientMode == static_cast<int>(AmbientMode::Gradient) ? AmbientMode::Gradient
                                                                  : AmbientMode::Flat;
  a.skyColor = ambientSkyColor;
  a.equatorColor = ambientEquatorColor;
  a.groundColor = ambientGroundColor;
  a.intensity = ambientIntensity;
  a.reflectionIntensity = reflectionIntensity;
  // An empty reference leaves the current sky in place.
  if (skybox) RenderSettings::setSkybox(skybox.shared());
  RenderSettings::setDarkness(darkness);
}

}  // namespace eng
