/*
 * Puts pointer clicks and calls from code through the same active, enabled and interactable check
 * before invoking onClick.
 */
#include "engine/ui/button.h"

namespace eng {

void Button::visit(FieldVisitor& v) {
  Selectable::visit(v);
  field(v, "onClick", onClick);
}

void Button::onPointerClick(PointerEventData&) {
  press();
}

void Button::press() {
  if (!isActiveAndEnabled() || !interactable) return;
  onClick.invoke();
}

}  // namespace eng
