#pragma once
// One finger on the screen (or the mouse emulating one) as seen during a frame.
#include "engine/math/types.h"

namespace eng {

// Numeric values are the ones game code compares with (began = 0, ended = 3).
enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;          // stable for the life of the touch; small integers from 0
  Vec2 position{0, 0};       // screen pixels, origin bottom-left, y up
  Vec2 deltaPosition{0, 0};  // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace eng
