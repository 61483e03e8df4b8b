#pragma once
// Makes an interface element an on-screen key: while a pointer holds the element, the key
// (a key-code name such as "Alpha1" or "UpArrow") or virtual button ("Sprint") is down, with
// the edges of the physical key. Each pointer's up event comes back to the element that
// received its down event, so the key is released even if the finger slid off it; two
// fingers on two such elements act independently. Disabling or hiding the element releases
// what it holds. Put it beside a Button or Image that receives pointers.
//
// Scene bindings may also call "Press" and "Release" (no pointer: a keyboard-navigated press).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_event.h"

namespace eng {

class OnScreenButton : public Component, public PointerHandler {
  ENG_COMPONENT(OnScreenButton, Component)

 public:
  std::string keyName;  // key-code name or virtual button name

  void visit(FieldVisitor& v) override;
  void operations(OperationList& ops) override;
  bool handles(PointerEventType type) const override;
  void onPointerDown(PointerEventData& e) override;
  void onPointerUp(PointerEventData& e) override;
  void onDisable() override;

  void press();
  void release();
  void pressBy(int pointerId);
  void releaseBy(int pointerId);
  bool isHeld() const { return !holders_.empty(); }

 private:
  void releaseEverything();
  std::string heldName_;      // the name pressed, should keyName change while held
  std::vector<int> holders_;  // pointer ids holding this element
};

}  // namespace eng
