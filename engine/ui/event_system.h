#pragma once
// Routes pointers to interface elements. Each pointer (mouse or finger, by id) keeps its own
// state: the element under it, the element that received its down event (which also gets
// its up event, wherever the pointer is then), and its drag. Drags begin once a pointer has
// moved `dragThreshold` pixels from where it went down. Several pointers act on different
// elements at once. Positions are screen pixels, origin bottom-left.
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

  // True when the pointer is over an element that takes pointers (-1: any pointer).
  bool isPointerOverGameObject(int pointerId = -1) const;
  // The top-most element under a screen point that takes pointers, or null.
  GameObject* raycast(Vec2 position) const;

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  void setSelectedGameObject(GameObject* object);

 private:
  struct Pointer {
    int id = 0;
    bool down = false;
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
