/*
 * Replays each touch as a pointer event under its finger id, a canceled touch ending like a lifted
 * one, then passes on the mouse position and left button.
 */
#include "engine/app/pointer_bridge.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_module.h"

namespace eng {

void PointerBridge::beginFrame(float) {
  EventSystem& events = ui_.eventSystem();
  for (const Touch& t : Input::touches()) {
    switch (t.phase) {
      case TouchPhase::Began:
        events.pointerDown(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        events.pointerMove(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        events.pointerUp(t.fingerId, t.position);
        break;
    }
  }
  Vec2 mouse = Input::mousePosition();
  Vec2 screen = Input::screenSize();
  // Flips y between the two conventions: on a screen 720 high, a mouse y of 700 becomes 20.
  ui_.setGuiPointer(Vec2(mouse.x, screen.y - mouse.y), Input::getMouseButton(0));
}

}  // namespace eng
