#pragma once
// A button: its click event fires when a pointer goes down and up on it while interactable.
// The event keeps the bindings authored in the scene; game code may add listeners to them or
// replace the event with a fresh one holding a single listener.
#include "engine/core/event_signal.h"
#include "engine/ui/selectable.h"

namespace eng {

class Button : public Selectable {
  ENG_COMPONENT(Button, Selectable)

 public:
  EventSignal onClick;

  void visit(FieldVisitor& v) override;
  void onPointerClick(PointerEventData&) override;
  // What a pointer click does; also callable from code.
  void press();
};

}  // namespace eng
