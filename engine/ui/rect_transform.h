#pragma once
// Layout of an interface element inside its parent's rectangle: anchors (fractions of the
// parent), pivot, anchored position and size delta (canvas units), with the object's local
// scale and z rotation. Screen coordinates here are pixels with the origin at the bottom-left
// corner, as pointer positions are reported. Under a world-space canvas "screen" means the
// canvas's own plane: local units times the canvas's pixels per unit, origin at its object.
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace eng {

class Canvas;

// A 2D affine map (canvas units to screen pixels): p' = origin + x * axisX + y * axisY.
struct UiMatrix {
  Vec2 origin{0.0f};
  Vec2 axisX{1, 0};
  Vec2 axisY{0, 1};
  Vec2 apply(Vec2 p) const { return origin + axisX * p.x + axisY * p.y; }
  UiMatrix operator*(const UiMatrix& local) const;
  // The inverse map (screen pixels to canvas units).
  Vec2 inverseApply(Vec2 p) const;
};

class RectTransform : public Component {
  ENG_COMPONENT(RectTransform, Component)

 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 anchoredPosition{0.0f};  // pivot offset from the anchor reference point, canvas units
  Vec2 sizeDelta{100, 100};     // size beyond the anchors' span, canvas units
  Vec2 pivot{0.5f, 0.5f};

  void visit(FieldVisitor& v) override;

  // The rectangle in the element's own space (origin at the pivot), canvas units.
  Rect rect() const;
  // Element space to screen pixels.
  UiMatrix toScreen() const;
  // Corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void worldCorners(Vec2 out[4]) const;
  // A screen point (pixels, bottom-left origin) in element space; false when the element's
  // map cannot be inverted (zero scale).
  bool screenPointToLocalPoint(Vec2 screen, Vec2& local) const;
  bool containsScreenPoint(Vec2 screen) const;
  void setSizeWithCurrentAnchors(bool horizontal, float size);
  Vec2 size() const { return {rect().width, rect().height}; }

  RectTransform* parentRect() const;
  Canvas* canvas() const;
};

}  // namespace eng
