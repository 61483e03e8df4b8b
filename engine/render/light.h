#pragma once
// A light component: directional (the sun), spot or point, shining along its object's +z.
#include "engine/core/component.h"
#include "engine/render/render_types.h"

namespace eng {

enum class LightShadows { None = 0, Hard = 1, Soft = 2 };
enum class LightRenderMode { Auto = 0, ForcePixel = 1, ForceVertex = 2 };

class Light : public Component {
  ENG_COMPONENT(Light, Component)

 public:
  int lightKind =
      static_cast<int>(LightType::Point);  // scene field "type": 0 spot, 1 directional, 2 point
  Color color = Color::white;
  float intensity = 1.0f;
  float range = 10.0f;                                 // m (spot, point)
  float spotAngle = 30.0f;                             // full cone, degrees
  int shadows = static_cast<int>(LightShadows::None);  // LightShadows
  float shadowStrength = 1.0f;
  int renderMode = static_cast<int>(LightRenderMode::Auto);  // a hint; every light is per pixel
  int cullingMask = -1;

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;

  LightType lightType() const;
  void setType(LightType t) { lightKind = static_cast<int>(t); }
  void toRenderLight(RenderLight& out) const;
  // Enabled lights on active objects.
  static const std::vector<Light*>& allLights();
};

}  // namespace eng
