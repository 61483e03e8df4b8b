/*
 * Matches pointer events against entries by type: handles() claims just the listed types, and
 * fire() runs each matching entry's scene bindings before its code callbacks.
 */
#include "engine/ui/event_trigger.h"

namespace eng {

void EventTrigger::Entry::visit(FieldVisitor& v) {
  field(v, "eventID", eventID);
  field(v, "callback", callback);
}

void EventTrigger::visit(FieldVisitor& v) {
  field(v, "triggers", triggers);
}

void EventTrigger::addListener(PointerEventType type, Callback cb) {
  // Joins the first entry of this type, even one from the scene, so its authored bindings keep
  // running beside the new callback.
  for (Entry& e : triggers) {
    if (e.eventID == type) {
      e.callbacks.push_back(std::move(cb));
      return;
    }
  }
  Entry entry;
  entry.eventID = type;
  entry.callbacks.push_back(std::move(cb));
  triggers.push_back(std::move(entry));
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
    e.callback.invoke();
    for (const Callback& cb : e.callbacks) cb(data);
  }
}

}  // namespace eng
