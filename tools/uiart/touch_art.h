#pragma once
// The on-screen touch controls' artwork: the steering wheel, the joystick base and knob, the
// two pedals, the steering arrows, the round command button and the zoom buttons
// (touch_*.png).
#include <string>

namespace uiart {

// Writes every touch image into `folder`; false when one could not be written.
bool drawTouchArt(const std::string& folder);

}  // namespace uiart
