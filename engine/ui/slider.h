#pragma once
// A slider: a value between min and max (clamped, optionally whole numbers) set by pressing
// or dragging along the element, left to right. The fill rectangle's right anchor follows the
// value.
#include "engine/core/event_signal.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace eng {

class Slider : public Selectable {
  ENG_COMPONENT(Slider, Selectable)

 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  EventSignal onValueChanged;  // argument: the new value (float)
  Handle<RectTransform> fillRect;
  Handle<RectTransform> handleRect;

  void visit(FieldVisitor& v) override;
  void start() override;
  bool handles(PointerEventType type) const override;
  void onPointerDown(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;

  float value() const { return value_; }
  // Clamps to [minValue, maxValue] (rounded with wholeNumbers); fires when it changes.
  void setValue(float v, bool notify = true);
  float normalizedValue() const;
  void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

 private:
  void fromPointer(const PointerEventData& e);
  void updateVisuals();
  float value_ = 0.0f;
};

}  // namespace eng
