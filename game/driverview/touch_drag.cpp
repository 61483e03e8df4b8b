#include "game/driverview/touch_drag.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace game {

void TouchDrag::update(bool allowZoom) {
  const int count = eng::Input::touchCount();
  if (count < 1 || count > 2) return;
  for (const eng::Touch& t : eng::Input::touches()) {
    if (t.phase == eng::TouchPhase::Began && !eng::EventSystem::isPointerOverUi(t.fingerId)) {
      if (rotating) {
        if (allowZoom) zooming = true;
      } else {
        rotating = true;
        finger = t.fingerId;
      }
    } else if (t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled) {
      // A cancelled touch ends too: otherwise its finger would turn the view for ever.
      zooming = false;
      if (t.fingerId == finger) rotating = false;
    }
    if (t.fingerId == finger) current = t;
  }
}

}  // namespace game
