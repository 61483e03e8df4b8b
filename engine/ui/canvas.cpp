/*
 * Keeps the list of enabled canvases and one shared screen size, and turns them and the scaler
 * fields into pixels per canvas unit. A nested canvas hands the scale and world-space questions up
 * to its root, so its own scaler settings play no part in the answers.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace eng {

namespace {
// A local static is built on first use, so registration does not depend on static initialisation
// order.
std::vector<Canvas*>& registry() {
  static std::vector<Canvas*> r;
  return r;
}
Vec2 gScreen{1280, 720};
}  // namespace

void Canvas::visit(FieldVisitor& v) {
  field(v, "renderMode", renderMode);
  field(v, "sortingOrder", sortingOrder);
  field(v, "uiScaleMode", uiScaleMode);
  field(v, "scaleFactor", scaleFactorSetting);
  field(v, "referenceResolution", referenceResolution);
  field(v, "matchWidthOrHeight", matchWidthOrHeight);
  field(v, "dynamicPixelsPerUnit", dynamicPixelsPerUnit);
}

void Canvas::onEnable() {
  auto& r = registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Canvas::onDisable() {
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Canvas*>& Canvas::allCanvases() {
  return registry();
}
void Canvas::setScreenSize(Vec2 size) {
  // At least 1 pixel a side keeps the logarithms in scaleFactor() finite.
  gScreen = glm::max(size, Vec2(1.0f));
}

bool Canvas::isRootCanvas() const {
  // The search starts at the parent, so a canvas cannot find itself.
  GameObject* p = gameObject()->parent();
  return !p || !p->getComponentInParent<Canvas>();
}

bool Canvas::isWorldSpace() const {
  if (!isRootCanvas()) {
    const Canvas* root = gameObject()->parent()->getComponentInParent<Canvas>();
    return root && root->isWorldSpace();
  }
  return renderMode == static_cast<int>(CanvasRenderMode::WorldSpace);
}

float Canvas::scaleFactor() const {
  if (!isRootCanvas()) {
    const Canvas* root = gameObject()->parent()->getComponentInParent<Canvas>();
    return root ? root->scaleFactor() : 1.0f;
  }
  if (renderMode == static_cast<int>(CanvasRenderMode::WorldSpace)) {
    return std::max(dynamicPixelsPerUnit, 1e-4f);
  }
  if (uiScaleMode == static_cast<int>(CanvasScaleMode::ScaleWithScreenSize) &&
      referenceResolution.x > 0 && referenceResolution.y > 0) {
    // Blend width and height ratios in log space, so that halving one and doubling the other
    // cancel out at a 0.5 match.
    float lw = std::log2(gScreen.x / referenceResolution.x);
    float lh = std::log2(gScreen.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // A 1280x720 screen against 800x600 gives ratios 1.6 and 1.2; a match of 0.5 yields their
    // geometric mean, about 1.39.
    return std::exp2(lw + (lh - lw) * m);
  }
  // Also reached when screen scaling is chosen with a reference side of zero or less. The floor
  // keeps canvasSize() from dividing by zero.
  return std::max(scaleFactorSetting, 1e-4f);
}

Vec2 Canvas::screenSize() const {
  return gScreen;
}
Vec2 Canvas::canvasSize() const {
  return gScreen / scaleFactor();
}

}  // namespace eng
