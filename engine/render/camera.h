#pragma once
// A camera component: what the scene looks like from its object (which looks along its +z).
// Active cameras render every frame in depth order (lowest first); a camera with a target
// texture draws into it instead of the screen (minimap, mirrors), and render() draws it at
// once, on demand.
#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/camera_math.h"
#include "engine/render/texture.h"

namespace eng {

class Camera : public Component {
  ENG_COMPONENT(Camera, Component)

 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60.0f;     // vertical, degrees
  float nearClipPlane = 0.3f;    // m
  float farClipPlane = 1000.0f;  // m
  bool orthographic = false;
  float orthographicSize = 5.0f;                          // half the view height, m
  float depth = 0.0f;                                     // drawing order: lower first
  int clearFlags = static_cast<int>(ClearFlags::Skybox);  // ClearFlags
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  int cullingMask = -1;   // bit n draws layer n
  Rect rect{0, 0, 1, 1};  // viewport, fraction of the target, origin bottom-left
  // Per-layer cull distances (m, 32 entries, 0 = far plane).
  std::vector<float> layerCullDistances;
  AssetRef<Texture> targetTexture;  // a render target, or unset for the screen
  bool bloom = false;               // post effect, switched by the bloom component
  // When set, this camera only renders through render() (mirrors drawn every n-th frame).
  bool renderOnDemandOnly = false;

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;

  // The first enabled camera on an active object tagged "MainCamera" (lowest depth), or null.
  static Camera* main();
  // Enabled cameras on active objects, by depth.
  static const std::vector<Camera*>& allCameras();

  // Renders this camera now into its target (or the screen) with the current scene.
  void render();
  Texture* target() const { return targetTexture.get(); }
  void setTargetTexture(std::shared_ptr<Texture> t);
  void setCullDistance(int layer, float metres);

  // Size of what the camera draws into, in pixels.
  int pixelWidth() const;
  int pixelHeight() const;
  // World point to screen pixels (origin bottom-left) with depth in metres along the view.
  Vec3 worldToScreenPoint(Vec3 world) const;
  Ray screenPointToRay(Vec2 screen) const;
  // Fills the renderer's camera description from this component and its transform.
  void toRenderCamera(RenderCamera& out) const;
};

}  // namespace eng
