#pragma once
// The input table: named axes and buttons built from keys, mouse motion, the wheel and gamepad
// axes. Several entries may share a name; the axis then reads the entry with the largest
// magnitude, so keyboard and gamepad add to the same "Horizontal".
#include <string>
#include <vector>

#include "engine/input/input_backend.h"
#include "engine/input/key_code.h"

namespace eng {

enum class AxisSource {
  Keys,    // positive / negative keys, ramped by sensitivity and gravity
  MouseX,  // pointer motion this frame, pixels × sensitivity
  MouseY,
  ScrollWheel,  // wheel notches this frame × sensitivity
  Gamepad,      // gamepad axis (minus an optional second axis), with dead zone
};

struct AxisDefinition {
  std::string name;
  AxisSource source = AxisSource::Keys;
  KeyCode positiveKey = KeyCode::None;
  KeyCode negativeKey = KeyCode::None;
  KeyCode altPositiveKey = KeyCode::None;
  KeyCode altNegativeKey = KeyCode::None;
  float gravity = 3;      // units per second back to 0 with no key held
  float sensitivity = 3;  // units per second towards the target (keys); scale (other sources)
  float dead = 0.001f;    // magnitudes below this read as 0
  bool snap = true;       // pressing the opposite direction jumps to 0 first
  bool invert = false;
  GamepadAxis gamepadAxis = GamepadAxis::LeftX;
  bool hasNegativeGamepadAxis = false;  // value = axis − negative axis (trigger pairs)
  GamepadAxis negativeGamepadAxis = GamepadAxis::LeftTrigger;
};

// "Horizontal" (A/D, left/right, left stick), "Vertical" (W/S, up/down, left stick, right
// trigger − left trigger), "Mouse X", "Mouse Y", "Mouse ScrollWheel", the buttons "Jump"
// (Space), "Submit", "Cancel", and the walker's "Sprint" (LeftShift), "Aim" (right mouse
// button) and "Aim Shoulder" (Tab).
std::vector<AxisDefinition> defaultAxisTable();

}  // namespace eng
