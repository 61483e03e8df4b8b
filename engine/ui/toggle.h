#pragma once
// A toggle: a click flips `isOn`; the checkmark graphic shows while on.
#include "engine/core/event_signal.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace eng {

class Toggle : public Selectable {
  ENG_COMPONENT(Toggle, Selectable)

 public:
  EventSignal onValueChanged;  // argument: the new state (bool)
  Handle<GameObject> graphic;  // the checkmark object

  void visit(FieldVisitor& v) override;
  void start() override;
  void onPointerClick(PointerEventData&) override;
  bool isOn() const { return isOn_; }
  // Sets the state; the event fires only when it changes and `notify` is set.
  void setIsOn(bool on, bool notify = true);

 private:
  void showGraphic();
  bool isOn_ = true;
};

}  // namespace eng
