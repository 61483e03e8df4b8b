#pragma once
// A "while held" binding: while a pointer holds its interface element, `onHeld` is called once
// every frame (the seat, mirror and workshop adjustments move a little each frame the button is
// held). A press that begins and ends between two frames still calls it once. Each pointer's up
// event comes back to the element that received its down event, so sliding off does not leave
// it held; disabling or hiding the element stops it. Put it beside a Button or Image that
// receives pointers. A dynamic binding receives the seconds the button has been held.
//
// Scene bindings may also call "Press" and "Release" (no pointer: a keyboard-navigated hold).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_signal.h"
#include "engine/ui/pointer_event.h"

namespace eng {

class HoldButton : public Component, public PointerHandler {
  ENG_COMPONENT(HoldButton, Component)

 public:
  EventSignal onHeld;

  void visit(FieldVisitor& v) override;
  void operations(OperationList& ops) override;
  bool handles(PointerEventType type) const override;
  void onPointerDown(PointerEventData& e) override;
  void onPointerUp(PointerEventData& e) override;
  void update() override;
  void onDisable() override;

  void press();
  void release();
  bool isHeld() const { return !holders_.empty(); }
  float heldSeconds() const { return heldSeconds_; }

 private:
  void pressBy(int pointerId);
  void releaseBy(int pointerId);
  std::vector<int> holders_;  // pointer ids holding the element
  bool pressedSinceUpdate_ = false;
  float heldSeconds_ = 0;  // s, unscaled: adjustments work while the game is paused
};

}  // namespace eng
