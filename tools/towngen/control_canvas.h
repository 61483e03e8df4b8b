#pragma once
// The scene controller's "Canvas": the enter prompt, and under "Default" the on-screen driving
// widgets (two joysticks and the camera joystick, the steering arrows, the pedals, the zoom
// buttons, the steering wheel) and the 17 round command buttons, all with their artwork
// (assets/textures/ui/touch_*). The controller shows the widgets that the control type and the
// situation call for and hides them all for the keyboard.
#include <nlohmann/json.hpp>
#include <string>

#include "tools/towngen/scene_object.h"

namespace towngen {

class ControlCanvas {
 public:
  // References are written from `root`: "MainControl/" in a town scene, "" in the template
  // whose root is the controller's object.
  static constexpr const char* kSceneRoot = "MainControl/";

  // "Canvas", a child of the scene controller's object.
  static SceneObject build(const std::string& root);
  // The controller's "controls" record naming each command button.
  static nlohmann::ordered_json controlsRecord(const std::string& root);
  // The enter prompt's path.
  static std::string promptPath(const std::string& root) { return root + "Canvas/EnterPrompt"; }
  // The controller template a vehicle creates when its scene has no controller
  // (assets/Templates/MainControl.json): the controller with this canvas.
  static std::string controllerTemplate();
};

}  // namespace towngen
