#pragma once
// Shared by the input tests: a backend whose device state the test sets by hand, and a
// fixture that gives every test a fresh Input and runs frames at 60 per second.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/onscreen_controls.h"
#include "engine/input/onscreen_virtual_input.h"

namespace eng::test {

class ManualBackend : public InputBackend {
 public:
  void press(KeyCode k) {
    held.set(keyIndex(k));
    pressed.set(keyIndex(k));
  }
  void release(KeyCode k) { held.reset(keyIndex(k)); }
  void sample(double, float, InputSample& out) override {
    out = InputSample{};
    out.keysHeld = held;
    out.keysPressed = pressed;
    pressed.reset();
    out.mouseDelta = mouseDelta;
    out.scrollDelta = scroll;
    out.gamepad = gamepad;
    mouseDelta = {0, 0};
    scroll = 0;
  }
  std::bitset<kKeyCodeCount> held, pressed;
  Vec2 mouseDelta{0, 0};
  float scroll = 0;
  std::array<float, kGamepadAxisCount> gamepad{};
};

class InputTest : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;
  void SetUp() override {
    Input::reset();
    OnScreenControls::reset();
    VirtualInput::reset();
    Input::setBackend(&backend);
  }
  void TearDown() override {
    Input::reset();
    OnScreenControls::reset();
    VirtualInput::reset();
  }
  // One frame at 60 fps; game time advances like the frame loop's.
  void frame() {
    Input::beginFrame(time, kFrame);
    time += kFrame;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  ManualBackend backend;
  double time = 0;
};

}  // namespace eng::test
