#pragma once
// The finger bookkeeping the driver-view cameras share: the first finger that touches the
// screen off the interface turns the view until it lifts; a second finger (where zooming is
// allowed) pinches.
#include "engine/input/touch.h"

namespace game {

struct TouchDrag {
  bool rotating = false;  // a finger turns the view
  bool zooming = false;   // a second finger is down
  int finger = -1;        // id of the turning finger
  eng::Touch current;     // that finger's touch this frame

  // Reads this frame's touches (one or two fingers); `allowZoom` lets a second finger pinch.
  void update(bool allowZoom);
};

}  // namespace game
