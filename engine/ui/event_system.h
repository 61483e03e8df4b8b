#pragma once
// Routes pointers to interface elements. Each pointer (mouse or finger, by id) keeps its own
// state: the element under it, the element that received its down event (which also gets
// its up event, wherever the pointer is then), and its drag. Drags begin once a pointer has
// moved `dragThreshold` pixels from where it went down. Several pointers act on different
// elements at once. Positions are screen pixels, origin bottom-left.
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/pointer_event.h"

namespace eng {

class GameObject;

class EventSystem {
 public:
  EventSystem();
  ~EventSystem();
  // The live event system (made by the interface module), or null.
  static EventSystem* current();

  float dragThreshold = 10.0f;  // pixels

  void pointerDown(int pointerId, Vec2 position);
  void pointerMove(int pointerId, Vec2 position);
  void pointerUp(int pointerId, Vec2 position);

  // True when the pointer is over an interface element that takes pointers (-1: any
  // pointer). A pointer counts while it is down, or hovering after a move; a lifted finger
  // is over nothing.
  bool isPointerOverGameObject(int pointerId = -1) const;
  // The same for the live event system; false without one.
  static bool isPointerOverUi(int pointerId = -1);
  // Text typed on the keyboard this frame, for the selected element (an input field).
  void typeText(std::string_view utf8);
  // The top-most element under a screen point that takes pointers, or null.
  GameObject* raycast(Vec2 position) const;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void setSelectedGameObject(GameObject* object);

 private:
  struct Pointer {
    int id = 0;
    bool down = false;
    bool present = false;  // down, or hovering since its last move
    PointerEventData data;
    Handle<GameObject> enter, press, drag;
  };
  Pointer& pointer(int id);
  Pointer* find(int id);
  const Pointer* find(int id) const;

  std::vector<Pointer> pointers_;
  Handle<GameObject> selected_;
};

}  // namespace eng
