#pragma once
// The keyboard of the tests and benchmarks: an input backend whose keys and named axes the
// caller sets by hand between frames. A held key reads as pressed in the first frame it is
// down; press() also reports a press when the key is already held.
#include <bitset>
#include <string>
#include <vector>

#include "engine/input/input_backend.h"
#include "engine/input/key_code.h"

namespace support {

class ScriptedKeyboard : public eng::InputBackend {
 public:
  // Holds the key down (or lets it go).
  void hold(eng::KeyCode key, bool down);
  // Holds the key down and reports a press in the next frame, even if it was held already.
  void press(eng::KeyCode key);
  void release(eng::KeyCode key) { hold(key, false); }
  // Forces a named axis ("Vertical", "Horizontal" ...) to a value until cleared.
  void setAxis(const std::string& axis, float value);
  // Nothing held, no axis forced.
  void releaseAll();

  void sample(double gameTime, float unscaledDeltaTime, eng::InputSample& out) override;

 private:
  std::bitset<eng::kKeyCodeCount> held_, previous_, pressed_;
  std::vector<eng::AxisOverride> overrides_;
};

}  // namespace support
