/*
 * Keeps an on/off state that a click flips, with a checkmark object activated to match.
 */
#include "engine/ui/toggle.h"

#include "engine/core/game_object.h"

namespace eng {

void Toggle::visit(FieldVisitor& v) {
  Selectable::visit(v);
  field(v, "isOn", isOn_);
  field(v, "graphic", graphic);
  field(v, "onValueChanged", onValueChanged);
}

void Toggle::start() {
  // Loading writes isOn_ directly, so the checkmark is matched here, without an event.
  showGraphic();
}

void Toggle::onPointerClick(PointerEventData&) {
  if (interactable) setIsOn(!isOn_);
}

void Toggle::setIsOn(bool on, bool notify) {
  if (on == isOn_) return;
  // Stored before the event, so listeners that call isOn() read the new state.
  isOn_ = on;
  showGraphic();
  if (notify) onValueChanged.invoke(OperationArg::ofBool(on));
}

void Toggle::showGraphic() {
  if (GameObject* g = graphic.get()) g->setActive(isOn_);
}

}  // namespace eng
