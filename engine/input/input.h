#pragma once
// Input as game code reads it: keys by name or code with the frame's went-down / held /
// came-up, named axes with key ramping, mouse, touches and tilt.
//
// All state changes in beginFrame() only, which the frame loop calls once per frame before
// any game callback. So an edge belongs to the frame: getKeyDown() answers the same in the
// update and in every physics step of that frame (none, one or several), and a key that was
// tapped between two frames still gives one went-down and, a frame later, one came-up.
//
// On-screen controls inject virtual keys, buttons and axes through OnScreenControls, the one
// injection API; a virtual key is merged with the physical one before edges are computed, so
// getKey() cannot tell them apart. getDeviceKey() reads the physical keyboard and mouse
// alone: a "(keyboard)" key and a "(touch)" key of the same letter do not collide. Main
// thread only.
#include <span>
#include <string_view>
#include <vector>

#include "engine/input/axis_definition.h"
#include "engine/input/input_backend.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"
#include "engine/math/types.h"

namespace eng {

class Input {
 public:
  // --- keys (unknown names read false and are logged once) ---
  static bool getKey(std::string_view keyName);
  static bool getKeyDown(std::string_view keyName);
  static bool getKeyUp(std::string_view keyName);
  static bool getKey(KeyCode key);
  static bool getKeyDown(KeyCode key);
  static bool getKeyUp(KeyCode key);
  // The devices alone (keyboard, mouse and gamepad buttons), never an on-screen key.
  static bool getDeviceKey(std::string_view keyName);
  static bool getDeviceKeyDown(std::string_view keyName);
  static bool getDeviceKeyUp(std::string_view keyName);
  static bool getDeviceKey(KeyCode key);
  static bool getDeviceKeyDown(KeyCode key);
  static bool getDeviceKeyUp(KeyCode key);
  static bool anyKey();      // any key, mouse or gamepad button held
  static bool anyKeyDown();  // any of them went down this frame

  // --- named axes and buttons of the input table (unknown names read 0 / false, logged once) ---
  // Keys ramp towards their target at `sensitivity` per second and fall back at `gravity`
  // per second; mouse axes are this frame's motion. A virtual axis of the same name adds in
  // (the larger magnitude wins); a backend override replaces the value.
  static float getAxis(std::string_view axisName);
  // The same without ramping: -1, 0 or 1 for keys.
  static float getAxisRaw(std::string_view axisName);
  // A button is held when a positive key of an entry of that name is held, or a virtual
  // button of that name is pressed.
  static bool getButton(std::string_view buttonName);
  static bool getButtonDown(std::string_view buttonName);
  static bool getButtonUp(std::string_view buttonName);

  // --- mouse ---
  static bool getMouseButton(int button);  // 0 left, 1 right, 2 middle
  static bool getMouseButtonDown(int button);
  static bool getMouseButtonUp(int button);
  static Vec2 mousePosition();     // screen pixels, origin bottom-left, y up
  static Vec2 mouseScrollDelta();  // wheel notches this frame (y up positive)

  // --- touches and tilt ---
  static int touchCount();
  // Touch `index` of this frame (0 .. touchCount()-1); an index out of range gives a
  // default Touch and a warning.
  static Touch getTouch(int index);
  static std::span<const Touch> touches();
  static Vec3 acceleration();  // device acceleration in g; x is the tilt steering reads
  static Vec2 screenSize();    // pixels as reported by the backend (0 when unknown)

  // --- frame loop side ---
  static void setBackend(InputBackend* backend);  // not owned; nullptr = no device
  static InputBackend* backend();
  static void beginFrame(double gameTime, float unscaledDeltaTime);

  // The current virtual value, or false when none is set for that name.
  static bool virtualAxis(std::string_view axisName, float& value);
  static bool hasVirtualButton(std::string_view name);

  // The input table; replacing it keeps no ramp state.
  static void setAxisTable(std::vector<AxisDefinition> table);
  static const std::vector<AxisDefinition>& axisTable();
  static bool hasAxis(std::string_view axisName);

  // Back to a fresh state: default table, no backend, nothing held (tests, scene reset).
  static void reset();
  // Releases every virtual key, button and axis; they read released from the next frame
  // (the on-screen controls lost their pointers). Physical keys are the backend's.
  static void releaseAll();

 private:
  friend class OnScreenControls;
  // Virtual keys and buttons: a key-code name ("Alpha1", "UpArrow") acts as that key;
  // any other name ("Sprint") is a named virtual button read by getButton(). Written only
  // through OnScreenControls, which keeps track of who holds what.
  static void setVirtualKey(std::string_view name, bool down);
  static void setVirtualAxis(std::string_view axisName, float value);
  static void clearVirtualAxis(std::string_view axisName);
};

}  // namespace eng
