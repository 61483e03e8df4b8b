/*
 * Keeps, for each key or button name, the list of pointer ids holding it, and turns changes of
 * that list into virtual key states sent to Input. A press adds an id and reports the key down; a
 * release removes the id and reports the key up once the list is empty. Axis values go straight to
 * Input, cursor visibility and full screen to Screen, and the lock mode is stored here. The state
 * sits in function-local statics shared by all callers until reset clears it.
 */
#include "engine/input/onscreen_controls.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/screen.h"

namespace eng {
namespace {

// Cursor visibility and the screen mode belong to the Screen facade (one path to the window);
// the lock mode is the input's own.
struct DisplayFlags {
  CursorLockMode lockMode = CursorLockMode::None;
};

DisplayFlags& flags() {
  static DisplayFlags f;
  return f;
}

// Key-code names are spelled many ways ("alpha1", "Alpha1", "1"); holders of one key must
// meet under one name, or releasing one spelling would drop a key another still holds.
std::string_view canonical(std::string_view name) {
  KeyCode code;
  if (keyCodeFromName(name, code)) return keyCodeName(code);
  return name;
}

}  // namespace

std::vector<OnScreenControls::Holder>& OnScreenControls::holders() {
  static std::vector<Holder> h;
  return h;
}

// The pointer goes into the holders() vector, so a later push_back may invalidate it; use it
// before adding an entry.
OnScreenControls::Holder* OnScreenControls::find(std::string_view name) {
  for (auto& h : holders()) {
    if (h.name == name) return &h;
  }
  return nullptr;
}

void OnScreenControls::pressKey(std::string_view name, int pointerId) {
  name = canonical(name);
  if (name.empty()) {
    Log::warning("On-screen control pressed without a key name; ignored.");
    return;
  }
  Holder* h = find(name);
  if (!h) {
    // An entry stays in the list after its last release and is reused by the next press; reset is
    // what removes entries.
    holders().push_back(Holder{std::string(name), {}});
    h = &holders().back();
  }
  if (std::find(h->pointers.begin(), h->pointers.end(), pointerId) == h->pointers.end()) {
    h->pointers.push_back(pointerId);
  }
  // Sent for each press, even when another pointer already holds the key. Release is the counted
  // side: with pointers 1 and 2 holding, releasing 1 sends nothing and releasing 2 sends the key
  // up.
  Input::setVirtualKey(name, true);
}

void OnScreenControls::releaseKey(std::string_view name, int pointerId) {
  name = canonical(name);
  Holder* h = find(name);
  if (!h) return;
  auto it = std::find(h->pointers.begin(), h->pointers.end(), pointerId);
  if (it == h->pointers.end()) return;  // this pointer never pressed it: nothing to release
  h->pointers.erase(it);
  if (h->pointers.empty()) Input::setVirtualKey(name, false);
}

void OnScreenControls::releasePointer(int pointerId) {
  for (auto& h : holders()) {
    auto it = std::find(h.pointers.begin(), h.pointers.end(), pointerId);
    if (it == h.pointers.end()) continue;
    h.pointers.erase(it);
    // The stored name is already canonical, because pressKey converts it before creating the
    // entry.
    if (h.pointers.empty()) Input::setVirtualKey(h.name, false);
  }
}

void OnScreenControls::releaseAllHolders(std::string_view name) {
  name = canonical(name);
  Holder* h = find(name);
  if (h) h->pointers.clear();
  // Sent even when no holder is recorded for the name.
  Input::setVirtualKey(name, false);
}

bool OnScreenControls::isPressed(std::string_view name) {
  name = canonical(name);
  const Holder* h = find(name);
  return h && !h->pointers.empty();
}

void OnScreenControls::setAxis(std::string_view axisName, float value) {
  Input::setVirtualAxis(axisName, value);
}

void OnScreenControls::clearAxis(std::string_view axisName) {
  Input::clearVirtualAxis(axisName);
}

bool OnScreenControls::cursorVisible() {
  return Screen::cursorVisible();
}
void OnScreenControls::setCursorVisible(bool visible) {
  Screen::setCursorVisible(visible);
}
CursorLockMode OnScreenControls::cursorLockMode() {
  return flags().lockMode;
}
void OnScreenControls::setCursorLockMode(CursorLockMode mode) {
  flags().lockMode = mode;
}
ScreenMode OnScreenControls::screenMode() {
  return Screen::fullScreen() ? ScreenMode::FullScreen : ScreenMode::Windowed;
}
void OnScreenControls::setScreenMode(ScreenMode mode) {
  Screen::setFullScreen(mode == ScreenMode::FullScreen);
}

void OnScreenControls::reset() {
  for (auto& h : holders()) {
    if (!h.pointers.empty()) Input::setVirtualKey(h.name, false);
  }
  holders().clear();
  flags() = DisplayFlags{};
  Screen::setCursorVisible(true);
  Screen::setFullScreen(false);
}

}  // namespace eng
