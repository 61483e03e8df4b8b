#pragma once
// The on-screen control package: the facade through which game code reads every key and axis
// that an on-screen control may also produce, and the one API through which on-screen widgets
// (buttons, joysticks, pedals, the walker's virtual buttons) inject input.
//
// Reading goes straight to Input, so the physical keyboard, mouse, touches and tilt are
// reported too. Writing: a UI button calls pressKey/releaseKey with its key-code name and the
// pointer that pressed it; the key then goes down, is held and comes up with exactly the edges
// of a physical key. Several pointers may hold one key (two fingers on one button) and one
// pointer may hold several; a key is released when its last holder lets go. Axis widgets
// (joysticks, pedals) write named axes with setAxis.
//
// It also carries the cursor lock mode, which the SDL backend applies, and passes cursor
// visibility and the screen mode on to the Screen facade (the one path to the window). Main
// thread only.
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace eng {

enum class CursorLockMode : int { None = 0, Locked = 1, Confined = 2 };
enum class ScreenMode : int { Windowed = 0, FullScreen = 1 };

class OnScreenControls {
 public:
  // Holder id for presses that come from no pointer (keyboard navigation, code).
  static constexpr int kNoPointer = -1;

  // --- reading: physical and virtual input together ---
  static bool getKey(std::string_view keyName) { return Input::getKey(keyName); }
  static bool getKeyDown(std::string_view keyName) { return Input::getKeyDown(keyName); }
  static bool getKeyUp(std::string_view keyName) { return Input::getKeyUp(keyName); }
  static bool getKey(KeyCode key) { return Input::getKey(key); }
  // The physical keyboard alone, for keys the game reads "(keyboard)".
  static bool getKeyboardKey(std::string_view keyName) { return Input::getDeviceKey(keyName); }
  static bool getKeyboardKeyDown(std::string_view keyName) {
    return Input::getDeviceKeyDown(keyName);
  }
  static bool getKeyboardKeyUp(std::string_view keyName) { return Input::getDeviceKeyUp(keyName); }
  static bool getKeyDown(KeyCode key) { return Input::getKeyDown(key); }
  static bool getKeyUp(KeyCode key) { return Input::getKeyUp(key); }
  static float getAxis(std::string_view axisName) { return Input::getAxis(axisName); }
  static float getAxisRaw(std::string_view axisName) { return Input::getAxisRaw(axisName); }
  static bool getButton(std::string_view name) { return Input::getButton(name); }
  static bool getButtonDown(std::string_view name) { return Input::getButtonDown(name); }
  static bool getButtonUp(std::string_view name) { return Input::getButtonUp(name); }
  static bool getMouseButton(int button) { return Input::getMouseButton(button); }
  static bool getMouseButtonDown(int button) { return Input::getMouseButtonDown(button); }
  static bool getMouseButtonUp(int button) { return Input::getMouseButtonUp(button); }
  static Vec2 mousePosition() { return Input::mousePosition(); }
  static int touchCount() { return Input::touchCount(); }
  static Touch getTouch(int index) { return Input::getTouch(index); }
  static Vec3 acceleration() { return Input::acceleration(); }

  // --- writing: on-screen buttons and axes ---
  // `name` is a key-code name ("Alpha1", "UpArrow") or a virtual button name ("Sprint").
  static void pressKey(std::string_view name, int pointerId = kNoPointer);
  static void releaseKey(std::string_view name, int pointerId = kNoPointer);
  // The pointer was lifted or cancelled: every key it holds is released.
  static void releasePointer(int pointerId);
  // Every holder of `name` lets go (its widget went away).
  static void releaseAllHolders(std::string_view name);
  static bool isPressed(std::string_view name);  // held by at least one holder now
  static void setAxis(std::string_view axisName, float value);
  static void clearAxis(std::string_view axisName);

  // --- cursor and screen ---
  static bool cursorVisible();
  static void setCursorVisible(bool visible);
  static CursorLockMode cursorLockMode();
  static void setCursorLockMode(CursorLockMode mode);
  static ScreenMode screenMode();
  static void setScreenMode(ScreenMode mode);
  static Vec2 screenSize() { return Input::screenSize(); }

  // Every press released and the flags back to their defaults (visible, unlocked, windowed).
  static void reset();

 private:
  struct Holder {
    std::string name;
    std::vector<int> pointers;
  };
  static std::vector<Holder>& holders();
  static Holder* find(std::string_view name);
};

}  // namespace eng
