#pragma once
// The scene-wide render settings: fog, ambient light, reflection intensity and the sky
// material. Scenes author them with a SceneRenderSettings component; game code changes them
// at run time (fog on/off, a new sky, day and night ambient). They return to the defaults
// when a scene unloads.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/render_types.h"

namespace eng {

class RenderSettings {
 public:
  static FogSettings& fog();
  static AmbientSettings& ambient();
  static const std::shared_ptr<Material>& skybox();
  static void setSkybox(std::shared_ptr<Material> sky);
  static BloomSettings& bloom();
  // How dark the scene is: 0 full daylight … 1 night. Lights that belong to the dark (street
  // lamps, see DuskSwitch) come on above their threshold. A scene sets it with its
  // SceneRenderSettings; a day/night cycle changes it as time passes.
  static float darkness();
  static void setDarkness(float value);  // clamped to 0 … 1
  // Counts the changes of darkness, so that a switch looks again only after one.
  static uint64_t darknessRevision();
  // Back to the defaults (no fog, flat grey ambient, the gradient sky, daylight).
  static void reset();
};

// Scene-authored render settings, applied when the object is created.
class SceneRenderSettings : public Component {
  ENG_COMPONENT(SceneRenderSettings, Component)

 public:
  bool fog = false;
  int fogMode = static_cast<int>(FogMode::ExponentialSquared);  // FogMode: 0 linear, 1 exp, 2 exp2
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;       // per metre
  float fogStartDistance = 0.0f;  // m
  float fogEndDistance = 300.0f;  // m
  int ambientMode = static_cast<int>(AmbientMode::Flat);
  Color ambientSkyColor{0.21f, 0.23f, 0.26f, 1};
  Color ambientEquatorColor{0.11f, 0.12f, 0.13f, 1};
  Color ambientGroundColor{0.05f, 0.04f, 0.04f, 1};
  float ambientIntensity = 1.0f;
  float reflectionIntensity = 1.0f;
  float darkness = 0.0f;  // 0 daylight … 1 night (RenderSettings::darkness)
  AssetRef<Material> skybox;

  void visit(FieldVisitor& v) override;
  void awake() override;
};

}  // namespace eng
