#pragma once
// Base of drawn interface elements (images, texts): colour, pointer-target flag, and the
// painting of the element's rectangle.
#include "engine/core/component.h"
#include "engine/math/types.h"

namespace eng {

class RectTransform;
class UiPainter;

class Graphic : public Component {
  ENG_COMPONENT(Graphic, Component)

 public:
  Color color = Color::white;
  bool raycastTarget = true;  // receives pointers

  void visit(FieldVisitor& v) override;
  RectTransform* rectTransform() const;
  // Multiplies the colour while painting (a selectable's hover and press tints).
  Color tint = Color::white;

  // Screen corners (bottom-left origin): bottom-left, top-left, top-right, bottom-right.
  virtual void paint(UiPainter& painter, const Vec2 corners[4], float scale) = 0;

 protected:
  Color drawColor() const;
};

}  // namespace eng
