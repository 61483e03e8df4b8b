/*
 * Builds the default input table from four small helpers, one per kind of entry, each starting
 * from the AxisDefinition defaults and changing only what its kind needs. defaultAxisTable then
 * lists the entries, repeating a name where several devices feed the same axis.
 */
#include "engine/input/axis_definition.h"

namespace eng {
namespace {

// Keeps the default ramp of 3 units per second, so a held key takes about a third of a second to
// reach full deflection.
AxisDefinition keys(std::string name, KeyCode pos, KeyCode neg, KeyCode altPos, KeyCode altNeg) {
  AxisDefinition d;
  d.name = std::move(name);
  d.positiveKey = pos;
  d.negativeKey = neg;
  d.altPositiveKey = altPos;
  d.altNegativeKey = altNeg;
  return d;
}

// Buttons switch at once: the ramp is so fast that one frame reaches 1.
AxisDefinition button(std::string name, KeyCode key, KeyCode alt) {
  // With no negative keys the value stays between 0 and 1.
  AxisDefinition d = keys(std::move(name), key, KeyCode::None, alt, KeyCode::None);
  d.gravity = 1000;
  d.sensitivity = 1000;
  return d;
}

AxisDefinition pointer(std::string name, AxisSource source, float sensitivity) {
  AxisDefinition d;
  d.name = std::move(name);
  d.source = source;
  d.sensitivity = sensitivity;
  // No dead zone, so the smallest pointer motion still counts.
  d.dead = 0;
  return d;
}

AxisDefinition stick(std::string name, GamepadAxis axis) {
  AxisDefinition d;
  d.name = std::move(name);
  d.source = AxisSource::Gamepad;
  d.gamepadAxis = axis;
  // Here sensitivity is a plain scale; the default of 3, meant for key ramps, would triple the
  // stick's value.
  d.sensitivity = 1;
  d.dead = 0.19f;  // worn sticks rest a little off centre
  return d;
}

}  // namespace

std::vector<AxisDefinition> defaultAxisTable() {
  std::vector<AxisDefinition> t;
  t.push_back(keys("Horizontal", KeyCode::RightArrow, KeyCode::LeftArrow, KeyCode::D, KeyCode::A));
  t.push_back(keys("Vertical", KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::W, KeyCode::S));
  t.push_back(stick("Horizontal", GamepadAxis::LeftX));
  t.push_back(stick("Vertical", GamepadAxis::LeftY));
  // Right trigger minus left: 0.8 against 0.3 reads 0.5, and both fully pressed cancel to 0.
  AxisDefinition pedals = stick("Vertical", GamepadAxis::RightTrigger);
  pedals.hasNegativeGamepadAxis = true;
  pedals.negativeGamepadAxis = GamepadAxis::LeftTrigger;
  // Replaces the stick's 0.19, so a light press of a trigger already registers.
  pedals.dead = 0.05f;
  t.push_back(pedals);
  // Mouse axes: 0.1 per pixel (per notch for the wheel).
  t.push_back(pointer("Mouse X", AxisSource::MouseX, 0.1f));
  t.push_back(pointer("Mouse Y", AxisSource::MouseY, 0.1f));
  t.push_back(pointer("Mouse ScrollWheel", AxisSource::ScrollWheel, 0.1f));
  // The right stick looks around like the mouse does.
  t.push_back(stick("Mouse X", GamepadAxis::RightX));
  t.push_back(stick("Mouse Y", GamepadAxis::RightY));
  t.push_back(button("Jump", KeyCode::Space, KeyCode::JoystickButton0));
  // Shares JoystickButton0 with "Jump", so one press raises both; callers choose by the name they
  // read.
  t.push_back(button("Submit", KeyCode::Return, KeyCode::JoystickButton0));
  t.push_back(button("Cancel", KeyCode::Escape, KeyCode::JoystickButton1));
  t.push_back(button("Sprint", KeyCode::LeftShift, KeyCode::JoystickButton8));
  t.push_back(button("Aim", KeyCode::Mouse1, KeyCode::JoystickButton4));
  t.push_back(button("Aim Shoulder", KeyCode::Tab, KeyCode::JoystickButton5));
  return t;
}

}  // namespace eng
