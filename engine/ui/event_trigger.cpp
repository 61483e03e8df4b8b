#include "engine/ui/event_trigger.h"

namespace eng {

void EventTrigger::addListener(PointerEventType type, Callback cb) {
  for (Entry& e : triggers) {
    if (e.eventID == type) {
      e.callbacks.push_back(std::move(cb));
      return;
    }
  }
  triggers.push_back({type, {std::move(cb)}});
}

bool EventTrigger::handles(PointerEventType type) const {
  for (const Entry& e : triggers)
    if (e.eventID == type) return true;
  return false;
}

void EventTrigger::fire(PointerEventType type, PointerEventData& data) {
  if (!isActiveAndEnabled()) return;
  for (const Entry& e : triggers) {
    if (e.eventID != type) continue;
    for (const Callback& cb : e.callbacks) cb(data);
  }
}

}  // namespace eng
