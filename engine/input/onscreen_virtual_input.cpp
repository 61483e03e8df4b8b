/*
 * Holds two lists of registered names, axes and buttons, and answers queries for them by asking
 * Input. The values themselves are not stored here: widgets write them through OnScreenControls,
 * and the lists mainly tell a registered but untouched control from an unknown name. A query tries
 * Input first, then the list, and at last logs a warning and returns 0 or false. Unregistering or
 * resetting also clears the axis or releases the button.
 */
#include "engine/input/onscreen_virtual_input.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/onscreen_controls.h"

namespace eng {
namespace {

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Messages are compared by their full text. The three button queries build the same text for one
// name, so polling them all every frame logs a single line.
void reportOnce(const std::string& message) {
  static std::unordered_set<std::string> reported;
  if (reported.insert(message).second) Log::warning(message);
}

bool isKeyName(std::string_view name) {
  KeyCode code;
  return keyCodeFromName(name, code);
}

}  // namespace

std::vector<std::string>& VirtualInput::axes() {
  static std::vector<std::string> a;
  return a;
}

std::vector<std::string>& VirtualInput::buttons() {
  static std::vector<std::string> b;
  return b;
}

void VirtualInput::registerAxis(std::string_view name) {
  if (name.empty()) {
    reportOnce("Virtual input: an axis needs a name.");
    return;
  }
  // Registering a name twice keeps one entry, so a single unregister removes it even if two
  // widgets registered it.
  if (!contains(axes(), name)) axes().emplace_back(name);
}

void VirtualInput::unregisterAxis(std::string_view name) {
  auto& a = axes();
  a.erase(std::remove(a.begin(), a.end(), name), a.end());
  // Runs for an unregistered name too, since a widget may write an axis without registering it.
  OnScreenControls::clearAxis(name);
}

bool VirtualInput::axisExists(std::string_view name) {
  float value;
  return contains(axes(), name) || Input::virtualAxis(name, value);
}

void VirtualInput::registerButton(std::string_view name) {
  if (name.empty()) {
    reportOnce("Virtual input: a button needs a name.");
    return;
  }
  if (!contains(buttons(), name)) buttons().emplace_back(name);
}

void VirtualInput::unregisterButton(std::string_view name) {
  auto& b = buttons();
  // Unlike an axis, an unregistered button is left alone, so keys held under that name stay held.
  if (!contains(b, name)) return;
  b.erase(std::remove(b.begin(), b.end(), name), b.end());
  OnScreenControls::releaseAllHolders(name);
}

bool VirtualInput::buttonExists(std::string_view name) {
  return contains(buttons(), name);
}

float VirtualInput::getAxis(std::string_view name) {
  if (Input::hasAxis(name)) return Input::getAxis(name);
  if (axisExists(name)) return 0;  // registered, no value written yet
  reportOnce("Virtual input: axis '" + std::string(name) + "' is not registered.");
  return 0;
}

float VirtualInput::getAxisRaw(std::string_view name) {
  if (Input::hasAxis(name)) return Input::getAxisRaw(name);
  if (axisExists(name)) return 0;
  reportOnce("Virtual input: axis '" + std::string(name) + "' is not registered.");
  return 0;
}

namespace {
bool inputKnows(std::string_view name) {
  return Input::hasVirtualButton(name) || Input::hasAxis(name);
}
}  // namespace

bool VirtualInput::getButton(std::string_view name) {
  // Key names win over buttons: a button registered as "Space" is answered by the key state, not
  // by getButton.
  if (isKeyName(name)) return Input::getKey(name);
  if (inputKnows(name)) return Input::getButton(name);
  if (contains(buttons(), name)) return false;  // registered, never pressed
  reportOnce("Virtual input: button '" + std::string(name) + "' is not registered.");
  return false;
}

bool VirtualInput::getButtonDown(std::string_view name) {
  if (isKeyName(name)) return Input::getKeyDown(name);
  if (inputKnows(name)) return Input::getButtonDown(name);
  if (contains(buttons(), name)) return false;  // registered, never pressed
  reportOnce("Virtual input: button '" + std::string(name) + "' is not registered.");
  return false;
}

bool VirtualInput::getButtonUp(std::string_view name) {
  if (isKeyName(name)) return Input::getKeyUp(name);
  if (inputKnows(name)) return Input::getButtonUp(name);
  if (contains(buttons(), name)) return false;  // registered, never pressed
  reportOnce("Virtual input: button '" + std::string(name) + "' is not registered.");
  return false;
}

void VirtualInput::reset() {
  // The names are needed to clear values and release holders, so this runs before the lists are
  // emptied.
  for (const auto& name : axes()) OnScreenControls::clearAxis(name);
  for (const auto& name : buttons()) OnScreenControls::releaseAllHolders(name);
  axes().clear();
  buttons().clear();
}

}  // namespace eng
