#pragma once
// Forwards chosen pointer events of its element to callbacks: bindings written in the scene
// file, and functions added at run time (a steering wheel: pointer down, drag, pointer up).
//
//   {"type": "EventTrigger", "triggers": [
//     {"eventID": 2, "callback": [{"target": "@Cab", "component": "Seat", "operation": "Up"}]}]}
//
// `eventID` is the PointerEventType number (0 enter, 1 exit, 2 down, 3 up, 4 click, 5 drag,
// 13 begin drag, 14 end drag).
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_signal.h"
#include "engine/ui/pointer_event.h"

namespace eng {

class EventTrigger : public Component, public PointerHandler {
  ENG_COMPONENT(EventTrigger, Component)

 public:
  using Callback = std::function<void(PointerEventData&)>;
  struct Entry {
    PointerEventType eventID = PointerEventType::PointerClick;
    EventSignal callback;             // authored bindings
    std::vector<Callback> callbacks;  // added by code
    void visit(FieldVisitor& v);
  };
  std::vector<Entry> triggers;

  void visit(FieldVisitor& v) override;

  void addListener(PointerEventType type, Callback cb);
  bool handles(PointerEventType type) const override;
  void onPointerEnter(PointerEventData& e) override { fire(PointerEventType::PointerEnter, e); }
  void onPointerExit(PointerEventData& e) override { fire(PointerEventType::PointerExit, e); }
  void onPointerDown(PointerEventData& e) override { fire(PointerEventType::PointerDown, e); }
  void onPointerUp(PointerEventData& e) override { fire(PointerEventType::PointerUp, e); }
  void onPointerClick(PointerEventData& e) override { fire(PointerEventType::PointerClick, e); }
  void onBeginDrag(PointerEventData& e) override { fire(PointerEventType::BeginDrag, e); }
  void onDrag(PointerEventData& e) override { fire(PointerEventType::Drag, e); }
  void onEndDrag(PointerEventData& e) override { fire(PointerEventType::EndDrag, e); }

 private:
  void fire(PointerEventType type, PointerEventData& e);
};

}  // namespace eng
