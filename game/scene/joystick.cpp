/*
 * Turns pointer drags and a per-frame spring into one deflection. Both end in setAxis, which
 * writes axis_, the two public outputs and the stick's position together, so they agree.
 * onBeginDrag raises isDragging_, which holds springBack off until the end of the drag or a
 * deselect clears it; from then on lateUpdate shrinks the axis to zero.
 */
#include "game/scene/joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace game {

using eng::Vec2;

void Joystick::visit(eng::FieldVisitor& v) {
  eng::field(v, "_joystickGraphic", _joystickGraphic);
}

bool Joystick::handles(eng::PointerEventType type) const {
  using T = eng::PointerEventType;
  return type == T::BeginDrag || type == T::Drag || type == T::EndDrag || type == T::PointerDown ||
         type == T::Deselect;
}

eng::RectTransform* Joystick::rect() {
  if (!rectTransform_) rectTransform_ = gameObject()->getComponent<eng::RectTransform>();
  return rectTransform_.get();
}

void Joystick::axisFromScreen(Vec2 screen) {
  eng::RectTransform* r = rect();
  Vec2 local(0);
  if (!r || !r->screenPointToLocalPoint(screen, local)) return;
  const Vec2 size = r->size();
  // A degenerate rectangle has no deflection (the division would give NaN inputs).
  if (!(size.x > 0) || !(size.y > 0)) {
    setAxis(Vec2(0));
    return;
  }
  setAxis(Vec2(local.x / (size.x / 2), local.y / (size.y / 2)));
}

void Joystick::onBeginDrag(eng::PointerEventData& e) {
  if (!isActiveAndEnabled()) return;
  if (eng::EventSystem* events = eng::EventSystem::current())
    events->setSelectedGameObject(gameObject());
  axisFromScreen(e.position);
  isDragging_ = true;
}

void Joystick::onDrag(eng::PointerEventData& e) {
  axisFromScreen(e.position);
}

void Joystick::setAxis(Vec2 axis) {
  const float len = std::sqrt(axis.x * axis.x + axis.y * axis.y);
  if (len > 1) axis = axis / len;
  // Infinite input gives inf / inf = NaN in the line above, and NaN input skips that line, so both
  // are caught here before they reach the outputs.
  if (!std::isfinite(axis.x) || !std::isfinite(axis.y)) axis = Vec2(0);
  axis_ = axis;
  if (eng::RectTransform* stick = _joystickGraphic.get()) {
    eng::RectTransform* r = rect();
    const Vec2 size = r ? r->size() : Vec2(0);
    stick->anchoredPosition = axis_ * (std::max(size.x, size.y) / 2);
  }
  joystickHorizontal = axis_.x;
  joystickVertical = axis_.y;
}

void Joystick::lateUpdate() {
  springBack(eng::Time::deltaTime());
}

void Joystick::springBack(float dt) {
  if (isDragging_ || axis_.x * axis_.x + axis_.y * axis_.y < 1e-10f) return;
  // With dt 0.02 the factor is 0.5: a full deflection goes from 1 to 0.5, then to 0.25, whose
  // square 0.0625 is under kSnapLengthSq, so it becomes 0.
  Vec2 next = axis_ * (1 - kSpringRate * dt);
  if (next.x * next.x + next.y * next.y <= kSnapLengthSq) next = Vec2(0);
  setAxis(next);
}

}  // namespace game
