#pragma once
// What a pointer event carries, and the handler interface interface components implement
// (alongside Component) to receive events. Positions are screen pixels, origin bottom-left.
#include <string_view>

#include "engine/core/object.h"
#include "engine/math/types.h"

namespace eng {

class Camera;
class GameObject;

struct PointerEventData {
  int pointerId = 0;  // 0 … the mouse or the first finger
  Vec2 position{0.0f};
  Vec2 pressPosition{0.0f};
  Vec2 delta{0.0f};  // movement since the last event of this pointer
  // The camera of the canvas under the pointer at press time; null for overlay canvases
  // (screen points then map to canvas points directly).
  Camera* pressEventCamera = nullptr;
  GameObject* pointerPress = nullptr;  // the element that received the down event
  GameObject* pointerDrag = nullptr;   // the element being dragged
  GameObject* pointerEnter = nullptr;  // the element under the pointer
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
};

enum class PointerEventType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  Move = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16
};

// Implemented by components that react to pointers. Every method has a default that does
// nothing; `handles` tells the event system which events the component takes, so that an
// event goes to the nearest object (up the hierarchy) that takes it.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual bool handles(PointerEventType type) const = 0;
  virtual void onPointerEnter(PointerEventData&) {}
  virtual void onPointerExit(PointerEventData&) {}
  virtual void onPointerDown(PointerEventData&) {}
  virtual void onPointerUp(PointerEventData&) {}
  virtual void onPointerClick(PointerEventData&) {}
  virtual void onBeginDrag(PointerEventData&) {}
  virtual void onDrag(PointerEventData&) {}
  virtual void onEndDrag(PointerEventData&) {}
  virtual void onSelect() {}
  virtual void onDeselect() {}
  // Typed text for the selected element (UTF-8; '\b' erases, '\n' submits, '\x1b' cancels).
  virtual void onTextInput(std::string_view) {}
};

}  // namespace eng
