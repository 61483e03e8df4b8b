#pragma once
// The scene controller's "Canvas": the enter prompt, and under "Default" the on-screen driving
// widgets (two joysticks and the camera joystick, the steering arrows, the pedals, the zoom
// buttons, the steering wheel) and the 17 round command buttons, all with their artwork
// (assets/textures/ui/touch_*). The controller shows the widgets that the control type and the
// situation call for and hides them all for the keyboard.
#include <nlohmann/json.hpp>

#include "tools/towngen/scene_object.h"

namespace towngen {

class ControlCanvas {
 public:
  static constexpr const char* kPromptPath = "MainControl/Canvas/EnterPrompt";

  // "Canvas", a child of the scene controller's object "MainControl".
  static SceneObject build();
  // The controller's "controls" record naming each command button.
  static nlohmann::ordered_json controlsRecord();
};

}  // namespace towngen
