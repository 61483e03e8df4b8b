/*
 * Turns pointer events and the Press and Release operations into one list of holders, which
 * update() reads once a frame to invoke onHeld with the seconds so far. Both routes meet in
 * pressBy() and releaseBy(), so a hold lasts until the last holder lets go. The pressed flag
 * outlives a release until the next update(), so a quick tap is not lost.
 */
#include "engine/input/hold_button.h"

#include <algorithm>

#include "engine/core/operations.h"
#include "engine/core/time.h"

namespace eng {
namespace {
constexpr int kNoPointer = -1;
}

void HoldButton::visit(FieldVisitor& v) {
  field(v, "onHeld", onHeld);
}

void HoldButton::operations(OperationList& ops) {
  ops.add("Press", this, &HoldButton::press);
  ops.add("Release", this, &HoldButton::release);
}

bool HoldButton::handles(PointerEventType type) const {
  return type == PointerEventType::PointerDown || type == PointerEventType::PointerUp;
}

void HoldButton::onPointerDown(PointerEventData& e) {
  pressBy(e.pointerId);
}
void HoldButton::onPointerUp(PointerEventData& e) {
  releaseBy(e.pointerId);
}
void HoldButton::press() {
  pressBy(kNoPointer);
}
void HoldButton::release() {
  releaseBy(kNoPointer);
}

void HoldButton::pressBy(int pointerId) {
  if (!isActiveAndEnabled()) return;
  if (std::find(holders_.begin(), holders_.end(), pointerId) != holders_.end()) return;
  // A second finger joining, or a new tap before update(), continues the running time instead of
  // restarting it.
  if (holders_.empty() && !pressedSinceUpdate_) heldSeconds_ = 0;
  holders_.push_back(pointerId);
  pressedSinceUpdate_ = true;
}

void HoldButton::releaseBy(int pointerId) {
  auto it = std::find(holders_.begin(), holders_.end(), pointerId);
  if (it != holders_.end()) holders_.erase(it);
}

void HoldButton::update() {
  if (holders_.empty() && !pressedSinceUpdate_) return;
  pressedSinceUpdate_ = false;
  heldSeconds_ += Time::unscaledDeltaTime();
  onHeld.invoke(OperationArg::ofFloat(heldSeconds_));
}

// A hidden button can no longer receive its up event: stop now, or it would repeat for ever.
void HoldButton::onDisable() {
  holders_.clear();
  pressedSinceUpdate_ = false;
}

}  // namespace eng
