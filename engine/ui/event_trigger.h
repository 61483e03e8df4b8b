#pragma once
// Forwards chosen pointer events of its element to callbacks added at run time (a steering
// wheel: pointer down, drag, pointer up).
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_event.h"

namespace eng {

class EventTrigger : public Component, public PointerHandler {
  ENG_COMPONENT(EventTrigger, Component)

 public:
  using Callback = std::function<void(PointerEventData&)>;
  struct Entry {
    PointerEventType eventID;
    std::vector<Callback> callbacks;
  };
  std::vector<Entry> triggers;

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
