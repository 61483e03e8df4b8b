#pragma once
// An on-screen joystick: dragging inside its rectangle sets the axis from the pointer's place
// relative to the centre (each half-size is full deflection; longer than 1 is normalised) and
// moves the stick graphic (`_joystickGraphic`, a child) there. Let go, the axis springs back by
// the factor (1 − 25 dt) per frame and snaps to the centre once its length is about 0.32 or
// less. A rectangle of zero width or height reads no deflection.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/ui/pointer_event.h"

namespace eng {
class RectTransform;
}

namespace game {

class Joystick : public eng::Component, public eng::PointerHandler {
  ENG_COMPONENT(Joystick, eng::Component)

 public:
  static constexpr float kSpringRate = 25;      // 1/s
  static constexpr float kSnapLengthSq = 0.1f;  // squared length that snaps to the centre

  eng::Handle<eng::RectTransform> _joystickGraphic;  // the stick, moved with the axis
  float joystickVertical = 0;                        // outputs, -1..1
  float joystickHorizontal = 0;

  void visit(eng::FieldVisitor& v) override;
  void lateUpdate() override;
  // One frame of spring-back (from lateUpdate).
  void springBack(float dt);

  bool handles(eng::PointerEventType type) const override;
  void onBeginDrag(eng::PointerEventData& e) override;
  void onDrag(eng::PointerEventData& e) override;
  void onEndDrag(eng::PointerEventData&) override { isDragging_ = false; }
  void onDeselect() override { isDragging_ = false; }

  eng::Vec2 axis() const { return axis_; }
  bool isDragging() const { return isDragging_; }
  // Sets the axis (normalised when longer than 1), the outputs and the stick's place.
  void setAxis(eng::Vec2 axis);

 private:
  eng::RectTransform* rect();
  // The axis for a screen point: its place in the rectangle over the half-sizes.
  void axisFromScreen(eng::Vec2 screen);

  eng::Handle<eng::RectTransform> rectTransform_;
  eng::Vec2 axis_{0, 0};
  bool isDragging_ = false;
};

}  // namespace game
