#pragma once
// Base of widgets a pointer operates: interactable flag, and colours on hover, press and
// while not interactable, applied to the element's own graphic.
#include "engine/core/component.h"
#include "engine/ui/pointer_event.h"

namespace eng {

class Graphic;

class Selectable : public Component, public PointerHandler {
  ENG_COMPONENT(Selectable, Component)

 public:
  bool interactable = true;
  Color normalColor = Color::white;
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  void visit(FieldVisitor& v) override;
  void lateUpdate() override;
  bool handles(PointerEventType type) const override;
  void onPointerEnter(PointerEventData&) override { hovered_ = true; }
  void onPointerExit(PointerEventData&) override { hovered_ = false; }
  void onPointerDown(PointerEventData&) override { pressed_ = true; }
  void onPointerUp(PointerEventData&) override { pressed_ = false; }

  bool isPressed() const { return pressed_; }
  bool isHovered() const { return hovered_; }

 protected:
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace eng
