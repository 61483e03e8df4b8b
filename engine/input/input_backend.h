#pragma once
// What an input device layer hands to Input once per frame, and the interface it implements.
// A backend keeps its own device state; Input turns consecutive samples into edges, touch
// phases and ramped axes, so every backend gets the same semantics.
#include <array>
#include <bitset>
#include <span>
#include <string>

#include "engine/input/key_code.h"
#include "engine/math/types.h"

namespace eng {

enum class GamepadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
inline constexpr std::size_t kGamepadAxisCount = static_cast<std::size_t>(GamepadAxis::Count);

inline constexpr int kMaxPointers = 16;

// A finger (or an emulated one) known to the backend at sampling time.
struct PointerSample {
  int id = 0;                     // small integer, stable while the finger is down
  Vec2 position{0, 0};            // screen pixels, origin bottom-left, y up
  bool down = false;              // touching now
  bool pressedSinceLast = false;  // touched at some moment since the previous sample (a tap
                                  // that began and ended in between still counts once)
  bool canceled = false;          // the system took the finger away (focus loss, gesture)
};

// A named axis value forced by the backend (scripted timelines).
struct AxisOverride {
  std::string axis;
  float value = 0;
};

struct InputSample {
  std::bitset<kKeyCodeCount> keysHeld;     // down at sampling time
  std::bitset<kKeyCodeCount> keysPressed;  // went down at some moment since the last sample
  Vec2 mousePosition{0, 0};                // screen pixels, origin bottom-left, y up
  Vec2 mouseDelta{0, 0};                   // pixels moved since the last sample, y up
  float scrollDelta = 0;                   // wheel notches since the last sample, up positive
  std::array<PointerSample, kMaxPointers> pointers{};
  int pointerCount = 0;
  Vec3 acceleration{0, 0, 0};                      // device acceleration in g (1 = gravity)
  std::array<float, kGamepadAxisCount> gamepad{};  // sticks -1..1 (up and right positive),
                                                   // triggers 0..1
  Vec2 screenSize{0, 0};                           // pixels; 0 when unknown
  std::span<const AxisOverride> axisOverrides;     // owned by the backend until next sample
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Fills `out` completely (it holds the previous frame's sample on entry). `gameTime` is the
  // scaled game time of the frame being started (s); `unscaledDeltaTime` its real length (s).
  virtual void sample(double gameTime, float unscaledDeltaTime, InputSample& out) = 0;
};

}  // namespace eng
