/*
 * Passes the game clock and the frame's unscaled time to Input.
 */
#include "engine/app/input_module.h"

#include "engine/core/time.h"
#include "engine/input/input.h"

namespace eng {

void InputModule::beginFrame(float unscaledDeltaTime) {
  Input::beginFrame(Time::time(), unscaledDeltaTime);
}

}  // namespace eng
