/*
 * Maps a pointer position along the element to a value, and that value to the anchors of the fill
 * and handle. Presses and drags go through fromPointer and setNormalizedValue into setValue, which
 * limits the value, moves the visuals and fires the event.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"

namespace eng {

void Slider::visit(FieldVisitor& v) {
  Selectable::visit(v);
  field(v, "minValue", minValue);
  field(v, "maxValue", maxValue);
  field(v, "wholeNumbers", wholeNumbers);
  field(v, "value", value_);
  field(v, "fillRect", fillRect);
  field(v, "handleRect", handleRect);
  field(v, "onValueChanged", onValueChanged);
}

void Slider::start() {
  // visit writes value_ directly, so limits apply here, without an event. setValue returns early
  // when nothing changes, hence the separate updateVisuals call.
  setValue(value_, false);
  updateVisuals();
}

bool Slider::handles(PointerEventType t) const {
  return Selectable::handles(t) || t == PointerEventType::Drag ||
         t == PointerEventType::BeginDrag || t == PointerEventType::InitializePotentialDrag;
}

void Slider::setValue(float v, bool notify) {
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // NaN would pass through clamp and never equal value_, so it becomes the lower limit.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value_) return;
  value_ = v;
  updateVisuals();
  if (notify) onValueChanged.invoke(OperationArg::ofFloat(v));
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero.
  return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::onPointerDown(PointerEventData& e) {
  Selectable::onPointerDown(e);
  if (interactable) fromPointer(e);
}

void Slider::onDrag(PointerEventData& e) {
  if (interactable) fromPointer(e);
}

void Slider::fromPointer(const PointerEventData& e) {
  RectTransform* rt = gameObject()->getComponent<RectTransform>();
  Vec2 local;
  if (!rt || !rt->screenPointToLocalPoint(e.position, local)) return;
  Rect r = rt->rect();
  if (r.width <= 0) return;
  // With r.x = -50 and width 100, local.x = 25 gives 0.75; limits 0 and 10 make that 7.5.
  setNormalizedValue(std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f));
}

void Slider::updateVisuals() {
  float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
  if (RectTransform* f = fillRect.get()) f->anchorMax.x = t;
  if (RectTransform* h = handleRect.get()) {
    h->anchorMin.x = t;
    h->anchorMax.x = t;
  }
}

}  // namespace eng
