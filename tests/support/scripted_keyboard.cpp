// The tests' keyboard (see header).
#include "tests/support/scripted_keyboard.h"

namespace support {

// Gathers key and axis changes between frames; sample() turns them into one input sample, then
// clears the explicit presses and remembers the held keys for the next comparison.
void ScriptedKeyboard::hold(eng::KeyCode key, bool down) {
  held_.set(eng::keyIndex(key), down);
}

void ScriptedKeyboard::press(eng::KeyCode key) {
  held_.set(eng::keyIndex(key));
  pressed_.set(eng::keyIndex(key));
}

void ScriptedKeyboard::setAxis(const std::string& axis, float value) {
  for (auto& o : overrides_)
    if (o.axis == axis) {
      o.value = value;
      return;
    }
  overrides_.push_back({axis, value});
}

void ScriptedKeyboard::releaseAll() {
  overrides_.clear();
  held_.reset();
}

void ScriptedKeyboard::sample(double, float, eng::InputSample& out) {
  out = eng::InputSample{};
  out.keysHeld = held_;
  // Held in two samples running, a key counts as pressed only in the first, unless press() was
  // called again.
  out.keysPressed = pressed_ | (held_ & ~previous_);
  pressed_.reset();
  previous_ = held_;
  out.axisOverrides = overrides_;
}

}  // namespace support
