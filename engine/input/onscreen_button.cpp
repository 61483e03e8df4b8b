/*
 * Turns pointer down and up events on an element into key presses and releases, passing each
 * pointer id on to OnScreenControls. The list of holding ids decides what is forwarded: a repeated
 * press or an unmatched release by the same id stops here. Disabling the component drains that
 * list.
 */
#include "engine/input/onscreen_button.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/onscreen_controls.h"

namespace eng {

void OnScreenButton::visit(FieldVisitor& v) {
  field(v, "keyName", keyName);
}

void OnScreenButton::operations(OperationList& ops) {
  ops.add("Press", this, &OnScreenButton::press);
  ops.add("Release", this, &OnScreenButton::release);
}

bool OnScreenButton::handles(PointerEventType type) const {
  return type == PointerEventType::PointerDown || type == PointerEventType::PointerUp;
}

void OnScreenButton::onPointerDown(PointerEventData& e) {
  pressBy(e.pointerId);
}
void OnScreenButton::onPointerUp(PointerEventData& e) {
  releaseBy(e.pointerId);
}
void OnScreenButton::press() {
  pressBy(OnScreenControls::kNoPointer);
}
void OnScreenButton::release() {
  releaseBy(OnScreenControls::kNoPointer);
}

void OnScreenButton::pressBy(int pointerId) {
  if (!isActiveAndEnabled()) return;
  if (keyName.empty()) {
    Log::warning("OnScreenButton on '" + name() + "' has no keyName; the press does nothing.");
    return;
  }
  if (std::find(holders_.begin(), holders_.end(), pointerId) != holders_.end()) return;
  // The name is fixed by the first holder. If keyName changes from "A" to "B" while one finger
  // holds, a second finger still presses "A", and both releases let go of "A".
  if (holders_.empty()) heldName_ = keyName;
  holders_.push_back(pointerId);
  OnScreenControls::pressKey(heldName_, pointerId);
}

void OnScreenButton::releaseBy(int pointerId) {
  auto it = std::find(holders_.begin(), holders_.end(), pointerId);
  // Reached, for example, when the finger lifts after onDisable has already released it.
  if (it == holders_.end()) return;
  holders_.erase(it);
  OnScreenControls::releaseKey(heldName_, pointerId);
}

void OnScreenButton::releaseEverything() {
  while (!holders_.empty()) releaseBy(holders_.back());
}

// A hidden button can no longer receive its up event: let go now, or the key stays down.
void OnScreenButton::onDisable() {
  releaseEverything();
}

}  // namespace eng
