/*
 * Turns the hover and press flags set by the pointer callbacks into a tint on the object's
 * Graphic, recomputed in lateUpdate.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace eng {

void Selectable::visit(FieldVisitor& v) {
  field(v, "interactable", interactable);
  field(v, "normalColor", normalColor);
  field(v, "highlightedColor", highlightedColor);
  field(v, "pressedColor", pressedColor);
  field(v, "disabledColor", disabledColor);
}

bool Selectable::handles(PointerEventType t) const {
  return t == PointerEventType::PointerEnter || t == PointerEventType::PointerExit ||
         t == PointerEventType::PointerDown || t == PointerEventType::PointerUp ||
         t == PointerEventType::PointerClick;
}

void Selectable::lateUpdate() {
  if (Graphic* g = gameObject()->getComponent<Graphic>()) {
    // Not interactable outranks pressed, which outranks hovered. The flags keep following the
    // pointer while interactable is false, so the tint is right once it is set again.
    g->tint = !interactable ? disabledColor
              : pressed_    ? pressedColor
              : hovered_    ? highlightedColor
                            : normalColor;
  }
}

}  // namespace eng
