#include "engine/input/onscreen_virtual_input.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/input/input.h"

namespace eng {
namespace {

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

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
  if (!contains(axes(), name)) axes().emplace_back(name);
}

void VirtualInput::unregisterAxis(std::string_view name) {
  auto& a = axes();
  a.erase(std::remove(a.begin(), a.end(), name), a.end());
  Input::clearVirtualAxis(name);
}

bool VirtualInput::axisExists(std::string_view name) {
  return contains(axes(), name);
}

void VirtualInput::registerButton(std::string_view name) {
  if (name.empty()) {
    reportOnce("Virtual input: a button needs a name.");
    return;
  }
  if (contains(buttons(), name)) return;
  buttons().emplace_back(name);
  // Creates the released button, so that reading it before any press is not "unknown".
  Input::setVirtualKey(name, false);
}

void VirtualInput::unregisterButton(std::string_view name) {
  auto& b = buttons();
  if (!contains(b, name)) return;
  b.erase(std::remove(b.begin(), b.end(), name), b.end());
  Input::setVirtualKey(name, false);
}

bool VirtualInput::buttonExists(std::string_view name) {
  return contains(buttons(), name);
}

void VirtualInput::setAxis(std::string_view name, float value) {
  registerAxis(name);
  if (!name.empty()) Input::setVirtualAxis(name, value);
}

void VirtualInput::setButtonDown(std::string_view name) {
  registerButton(name);
  if (!name.empty()) Input::setVirtualKey(name, true);
}

void VirtualInput::setButtonUp(std::string_view name) {
  if (contains(buttons(), name)) Input::setVirtualKey(name, false);
}

float VirtualInput::getAxis(std::string_view name) {
  if (Input::hasAxis(name)) return Input::getAxis(name);
  if (contains(axes(), name)) return 0;  // registered, no value written yet
  reportOnce("Virtual input: axis '" + std::string(name) + "' is not registered.");
  return 0;
}

float VirtualInput::getAxisRaw(std::string_view name) {
  if (Input::hasAxis(name)) return Input::getAxisRaw(name);
  if (contains(axes(), name)) return 0;
  reportOnce("Virtual input: axis '" + std::string(name) + "' is not registered.");
  return 0;
}

namespace {
bool knownButton(std::string_view name) {
  return Input::hasVirtualButton(name) || Input::hasAxis(name);
}
}  // namespace

bool VirtualInput::getButton(std::string_view name) {
  if (isKeyName(name)) return Input::getKey(name);
  if (knownButton(name)) return Input::getButton(name);
  reportOnce("Virtual input: button '" + std::string(name) + "' is not registered.");
  return false;
}

bool VirtualInput::getButtonDown(std::string_view name) {
  if (isKeyName(name)) return Input::getKeyDown(name);
  if (knownButton(name)) return Input::getButtonDown(name);
  reportOnce("Virtual input: button '" + std::string(name) + "' is not registered.");
  return false;
}

bool VirtualInput::getButtonUp(std::string_view name) {
  if (isKeyName(name)) return Input::getKeyUp(name);
  if (knownButton(name)) return Input::getButtonUp(name);
  reportOnce("Virtual input: button '" + std::string(name) + "' is not registered.");
  return false;
}

void VirtualInput::reset() {
  for (const auto& name : axes()) Input::clearVirtualAxis(name);
  for (const auto& name : buttons()) Input::setVirtualKey(name, false);
  axes().clear();
  buttons().clear();
}

}  // namespace eng
