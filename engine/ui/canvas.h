#pragma once
// A canvas: the root of an interface tree. Screen-space canvases cover the screen; their
// scaler turns canvas units into pixels (constant pixel size, or scaled with the screen size
// against a reference resolution). World-space canvases are rectangles in their object's
// space (sizeDelta in local units, scaled by the object's transform) drawn into the 3D scene;
// they do not take pointers.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/types.h"

namespace eng {

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class Canvas : public Component {
  ENG_COMPONENT(Canvas, Component)

 public:
  int renderMode = static_cast<int>(CanvasRenderMode::ScreenSpaceOverlay);
  int sortingOrder = 0;  // higher draws on top and receives pointers first
  // Scaler.
  int uiScaleMode = static_cast<int>(CanvasScaleMode::ConstantPixelSize);
  float scaleFactorSetting = 1.0f;     // scene field "scaleFactor" (constant pixel size)
  Vec2 referenceResolution{800, 600};  // canvas units the layout was made for
  float matchWidthOrHeight = 0.0f;     // 0 match width … 1 match height
  // World space: texture pixels per local unit for text (sharper text on small canvases).
  float dynamicPixelsPerUnit = 1.0f;

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;

  bool isRootCanvas() const;
  // The root canvas draws in world space (this canvas or the one it is nested in).
  bool isWorldSpace() const;
  // Pixels per canvas unit.
  float scaleFactor() const;
  // Screen size in pixels, and in canvas units.
  Vec2 screenSize() const;
  Vec2 canvasSize() const;

  static const std::vector<Canvas*>& allCanvases();
  // Screen size used by canvases (set by the interface module each frame), pixels.
  static void setScreenSize(Vec2 size);
};

}  // namespace eng
