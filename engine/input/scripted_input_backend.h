#pragma once
// Plays an input timeline (the --input file) for headless and scenario runs. The file is JSON:
//   {"events": [{"t": 0.0, "key": "W", "down": true},
//               {"t": 2.0, "axis": "Horizontal", "value": 1.0},
//               {"t": 4.0, "axis": "Horizontal", "value": null},
//               {"t": 3.0, "pointer": 0, "phase": "down", "x": 100, "y": 200},
//               {"t": 5.0, "tilt": [0.3, 0.0, 0.0]},
//               {"t": 6.0, "scroll": 1}]}
// Each event applies at the first frame whose game time is at or after its `t`. Keys press and
// release by key-code name (axes on keys then ramp as usual); an axis event overrides that axis
// until a null value clears it; pointer events are touches ("down", "move", "up", "cancel"),
// pointer 0 also drives the mouse (position and left button, "move" without a touch moves
// the mouse only); tilt sets the device acceleration; scroll adds wheel notches. A bad event
// is reported with the file and its index and skipped; the rest plays. See docs/input.md.
#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_backend.h"

namespace eng {

class ScriptedInputBackend : public InputBackend {
 public:
  ScriptedInputBackend() = default;

  // A timeline larger than this, or with more events, is refused as a whole (an hour of
  // driving with a key change every second is about 4 000 events and 200 kB).
  static constexpr std::size_t kMaxFileBytes = 16u << 20;
  static constexpr std::size_t kMaxEvents = 200000;

  // Replace the timeline by the file's events and restart from the beginning. Returns false
  // when the file cannot be read or is not a timeline (then no event plays).
  bool loadFile(const std::string& path);
  // The same from text; `sourceName` names it in messages.
  bool loadString(std::string_view json, std::string_view sourceName);

  void sample(double gameTime, float unscaledDeltaTime, InputSample& out) override;

  // Screen size reported to Input (pixels); headless runs have no window to ask.
  void setScreenSize(Vec2 size) { screenSize_ = size; }

  std::size_t eventCount() const { return events_.size(); }
  std::size_t appliedCount() const { return next_; }
  // Nothing held, no override, and the timeline starts again from its first event.
  void restart();

 private:
  enum class Kind { Key, Axis, Pointer, Tilt, Scroll };
  enum class PointerPhase { Down, Move, Up, Cancel };
  struct Event {
    double t = 0;
    Kind kind = Kind::Key;
    KeyCode key = KeyCode::None;
    bool down = false;
    std::string axis;
    bool clear = false;  // axis value null
    float value = 0;     // axis value or scroll notches
    int pointer = 0;
    PointerPhase phase = PointerPhase::Down;
    bool hasPosition = false;
    Vec2 position{0, 0};
    Vec3 tilt{0, 0, 0};
  };
  struct Pointer {
    bool active = false;
    bool pressedLatch = false;
    bool releasedPending = false;
    bool canceledPending = false;
    Vec2 position{0, 0};
  };

  void apply(const Event& e);

  std::vector<Event> events_;
  std::size_t next_ = 0;
  std::bitset<kKeyCodeCount> keys_;
  std::bitset<kKeyCodeCount> pressed_;
  std::vector<AxisOverride> overrides_;
  std::array<Pointer, kMaxPointers> pointers_{};
  Vec2 mouse_{0, 0};
  Vec2 mouseDelta_{0, 0};
  float scroll_ = 0;
  Vec3 tilt_{0, 0, 0};
  Vec2 screenSize_{0, 0};

  friend struct ScriptedTimelineParser;
};

}  // namespace eng
