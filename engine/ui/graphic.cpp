/*
 * Lists colour and raycast flag for the field visitor, leaving `tint` out, and multiplies colour
 * by tint per channel for subclasses to paint with.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void Graphic::visit(FieldVisitor& v) {
  field(v, "color", color);
  field(v, "raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
  return gameObject()->getComponent<RectTransform>();
}

Color Graphic::drawColor() const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

}  // namespace eng
