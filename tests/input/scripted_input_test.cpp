// The --input timeline played through Input, as headless runs and scenario tests use it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"

namespace eng::test {
namespace {

// The timeline is the input backend here: `load` fills `script`, and each `Input::beginFrame` in
// `runUntil` samples it at the current game time. `Input` is handed a pointer to `script`, so the
// reset in `TearDown` runs while that member still exists.
class ScriptedInputTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;
  void SetUp() override {
    Input::reset();
    Input::setBackend(&script);
  }
  void TearDown() override { Input::reset(); }
  // A failed assertion returns from this helper only; the calling test is marked as failed but
  // runs on.
  void load(std::string_view json) { ASSERT_TRUE(script.loadString(json, "test.json")); }
  // Runs frames until game time reaches `t` (the frame at t included).
  void runUntil(double t) {
    // The small slack keeps the frame at `t` in the run when the summed 1/60 steps land slightly
    // above it. Afterwards `time` is already one frame past `t`, so asking for an earlier time
    // runs nothing, and `runUntil(0)` on a fresh fixture runs exactly one frame.
    while (time <= t + 1e-9) {
      Input::beginFrame(time, kFrame);
      time += 1.0 / 60.0;  // the loop accumulates game time in double
    }
  }
  ScriptedInputBackend script;
  double time = 0;
};

TEST_F(ScriptedInputTest, TimelineOfKeysAxesPointersAndTilt) {
  // The events at 3.0 stand after the one at 4.0 on purpose: a timeline need not be written in
  // time order.
  load(R"({"events": [
    {"t": 0.0, "key": "W", "down": true},
    {"t": 2.0, "axis": "Horizontal", "value": 1.0},
    {"t": 4.0, "axis": "Horizontal", "value": null},
    {"t": 3.0, "pointer": 0, "phase": "down", "x": 100, "y": 200},
    {"t": 3.2, "pointer": 0, "phase": "up", "x": 100, "y": 200},
    {"t": 5.0, "tilt": [0.3, 0.0, 0.0]},
    {"t": 9.5, "key": "W", "down": false}]})");
  EXPECT_EQ(script.eventCount(), 7u);
  runUntil(0);
  EXPECT_TRUE(Input::getKeyDown("W"));
  // The ramp moves 3 units per second, so one frame gives 3/60 = 0.05 and the full value takes a
  // third of a second.
  EXPECT_NEAR(Input::getAxis("Vertical"), 3.0f / 60.0f, 1e-5f);  // keys ramp as usual
  runUntil(1.0);
  EXPECT_EQ(Input::getAxis("Vertical"), 1.0f);
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
  runUntil(2.0);  // applied exactly at the frame at t = 2, despite float accumulation
  // An axis event skips the ramp: the smoothed value is 1.0 in the very frame that applies it,
  // where a key would have reached 0.05.
  EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);
  EXPECT_EQ(Input::getAxisRaw("Horizontal"), 1.0f);
  runUntil(3.0);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::getTouch(0).fingerId, 0);
  EXPECT_EQ(Input::getTouch(0).position, Vec2(100, 200));
  EXPECT_TRUE(Input::getMouseButtonDown(0));  // pointer 0 doubles as the mouse
  EXPECT_EQ(Input::mousePosition(), Vec2(100, 200));
  EXPECT_EQ(Input::getAxis("Mouse X"), 0.0f);  // a press is not a drag
  runUntil(3.1);
  // Began lasts for one frame. A finger that stays down without moving then reads Stationary.
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
  EXPECT_TRUE(Input::getMouseButton(0));
  runUntil(3.2);
  // The lifted touch is still listed in the frame that reports Ended, so readers can see its end,
  // and is gone by the check at 3.3.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::getMouseButtonUp(0));
  runUntil(3.3);
  EXPECT_EQ(Input::touchCount(), 0);
  runUntil(4.0);  // null clears the override: the axis is back to its keys (none held)
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::acceleration(), Vec3(0, 0, 0));
  runUntil(5.0);
  EXPECT_EQ(Input::acceleration(), Vec3(0.3f, 0, 0));
  runUntil(9.5);
  EXPECT_TRUE(Input::getKeyUp("W"));
  EXPECT_EQ(script.appliedCount(), 7u);
}

TEST_F(ScriptedInputTest, EventsApplyAtTheFirstFrameAtOrAfterTheirTime) {
  load(R"({"events": [{"t": 0.01, "key": "Space", "down": true}]})");
  // This runs the frame at 0, which is before 0.01, so the event must still be waiting.
  runUntil(0);
  EXPECT_FALSE(Input::getKey("Space"));
  runUntil(1.0 / 60.0);  // the frame at 0.0167 is the first at or after 0.01
  EXPECT_TRUE(Input::getKeyDown("Space"));
}

// Order among equal times matters: if the release of Alpha1 were sorted ahead of its press, the
// key would stay held and `ups` would be 0.
TEST_F(ScriptedInputTest, PressAndReleaseAtOneInstantIsATap) {
  // Written out of time order; the sort keeps file order among equal times.
  load(R"({"events": [{"t": 1.0, "key": "Alpha1", "down": true},
                      {"t": 0.5, "key": "H", "down": true},
                      {"t": 1.0, "key": "Alpha1", "down": false}]})");
  int downs = 0, ups = 0;
  while (time < 2.0) {
    // Passing the current `time` runs exactly one frame, so the edges are counted frame by frame.
    runUntil(time);
    downs += Input::getKeyDown("Alpha1");
    ups += Input::getKeyUp("Alpha1");
  }
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_TRUE(Input::getKey("H"));
}

TEST_F(ScriptedInputTest, PointerZeroMovesTheMouseAndDragsTheTouch) {
  load(R"({"events": [
    {"t": 0.0, "pointer": 0, "phase": "move", "x": 10, "y": 10},
    {"t": 0.5, "pointer": 0, "phase": "move", "x": 30, "y": 5},
    {"t": 1.0, "pointer": 0, "phase": "down", "x": 50, "y": 50},
    {"t": 1.5, "pointer": 0, "phase": "move", "x": 60, "y": 70},
    {"t": 1.5, "pointer": 1, "phase": "down", "x": 300, "y": 40},
    {"t": 2.0, "pointer": 1, "phase": "cancel"}]})");
  runUntil(0.5);
  EXPECT_EQ(Input::mousePosition(), Vec2(30, 5));
  EXPECT_NEAR(Input::getAxis("Mouse X"), 2.0f, 1e-5f);  // 20 px × 0.1
  // The y motion is 5 - 10 = -5 pixels, times 0.1.
  EXPECT_NEAR(Input::getAxis("Mouse Y"), -0.5f, 1e-5f);
  EXPECT_EQ(Input::touchCount(), 0);  // moving without a press touches nothing
  runUntil(1.5);
  ASSERT_EQ(Input::touchCount(), 2);
  Touch drag = Input::getTouch(0);
  EXPECT_EQ(drag.phase, TouchPhase::Moved);
  // The delta is measured from the press at (50, 50) to (60, 70). Its 10 pixels in x also give the
  // "Mouse X" value of 1.0 below, since pointer 0 drives both touch and mouse.
  EXPECT_EQ(drag.deltaPosition, Vec2(10, 20));
  EXPECT_NEAR(Input::getAxis("Mouse X"), 1.0f, 1e-5f);
  Touch second = Input::getTouch(1);
  EXPECT_EQ(second.fingerId, 1);
  EXPECT_EQ(second.phase, TouchPhase::Began);
  EXPECT_FALSE(Input::getMouseButton(1));  // only pointer 0 is the mouse
  runUntil(2.0);
  // A cancel event needs no position, and it ends only its own pointer: the first touch stays
  // listed as Stationary.
  EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Canceled);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
}

TEST_F(ScriptedInputTest, BadEventsAreNamedAndSkippedWhileTheRestPlays) {
  struct Case {
    const char* event;
    const char* message;
  };
  const Case cases[] = {
      {R"({"t": 1, "key": "Turbo", "down": true})", "unknown key \"Turbo\""},
      {R"({"t": 1, "key": "W"})", "a key event needs \"down\": true or false"},
      {R"({"key": "W", "down": true})", "\"t\" must be a number of seconds, 0 or more"},
      {R"({"t": -1, "key": "W", "down": true})", "\"t\" must be a number of seconds, 0 or more"},
      {R"({"t": 1, "axis": "Horizontal"})",
       "an axis event needs \"value\": a number, or null to clear"},
      {R"({"t": 1, "axis": "Horizontal", "value": "full"})",
       "axis \"value\" must be a number or null"},
      {R"({"t": 1, "pointer": 99, "phase": "down", "x": 1, "y": 1})",
       "\"pointer\" must be an integer from 0 to 15"},
      {R"({"t": 1, "pointer": 0, "phase": "press", "x": 1, "y": 1})",
       "\"phase\" must be \"down\", \"move\", \"up\" or \"cancel\""},
      {R"({"t": 1, "pointer": 0, "phase": "down"})", "a pointer \"down\" needs \"x\" and \"y\""},
      {R"({"t": 1, "tilt": [1, 2]})", "\"tilt\" must be an array of three numbers"},
      {R"({"t": 1, "key": "W", "down": true, "tilt": [0, 0, 0]})", "needs exactly one of"},
      {R"(42)", "not an object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    // Every row starts over. Keys still held from the previous row could hide a lost event, and
    // with `time` left past 1.0 `runUntil` would run no frame at all.
    Input::reset();
    Input::setBackend(&script);
    time = 0;
    LogCapture log;
    // The bad event sits between two good ones, at index 1 counting from 0, which is the number
    // the message names. Q and E both being held afterwards shows that events on either side of it
    // still play.
    std::string json = std::string(R"({"events": [{"t": 0, "key": "Q", "down": true}, )") +
                       c.event + R"(, {"t": 0.5, "key": "E", "down": true}]})";
    ASSERT_TRUE(script.loadString(json, "drive.json"));
    EXPECT_TRUE(
        log.containsSubstring("Input timeline 'drive.json': event 1: " + std::string(c.message)))
        << (log.entries().empty() ? "" : log.entries().front().message);
    EXPECT_EQ(script.eventCount(), 2u);
    runUntil(1.0);
    EXPECT_TRUE(Input::getKey("Q"));
    EXPECT_TRUE(Input::getKey("E"));
  }
}

TEST_F(ScriptedInputTest, UnreadableOrMalformedFilesPlayNothing) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("input_timeline_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  struct Case {
    const char* name;
    const char* content;  // nullptr: the file does not exist
    std::string message;
  };
  const Case cases[] = {
      {"missing.json", nullptr, "' cannot be read; no scripted input will play."},
      {"broken.json", R"({"events": [{"t": 0, )",
       "' is not valid JSON; no scripted input will play."},
      {"object.json", R"({"keys": []})", "' has no \"events\" list; no scripted input will play."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = dir / c.name;
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // `loadFile` reads it.
    if (c.content) std::ofstream(file) << c.content;
    LogCapture log;
    EXPECT_FALSE(script.loadFile(file.string()));
    EXPECT_TRUE(log.contains("Input timeline '" + file.string() + c.message))
        << (log.entries().empty() ? "" : log.entries().front().message);
    EXPECT_EQ(script.eventCount(), 0u);
  }
  // A bare list is accepted too, and a good file replaces whatever was loaded before.
  fs::path good = dir / "good.json";
  std::ofstream(good) << R"([{"t": 0, "key": "C", "down": true}])";
  EXPECT_TRUE(script.loadFile(good.string()));
  // The loop above ran no frames, so `time` is still 0 and this plays the first one.
  runUntil(0);
  EXPECT_TRUE(Input::getKeyDown("C"));
  fs::remove_all(dir);
}

// Timelines are read up to a size and an event count, so that a huge file or a device that
// never ends is refused with a message instead of taking all memory.
TEST_F(ScriptedInputTest, OversizedTimelinesAreRefused) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("input_limits_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path big = dir / "big.json";
  // One byte over the limit, the smallest size that must be refused.
  std::ofstream(big) << std::string(ScriptedInputBackend::kMaxFileBytes + 1, ' ');
  std::string many = "[";
  // The `<=` makes one entry more than the limit, 200001. At about 3 bytes each the file is only
  // some 600 KB, far below the size limit, so it is the event count that refuses it.
  for (std::size_t i = 0; i <= ScriptedInputBackend::kMaxEvents; ++i) many += i ? ",{}" : "{}";
  many += "]";
  fs::path crowded = dir / "crowded.json";
  std::ofstream(crowded) << many;
  struct Case {
    std::string path;
    std::string message;
  };
  // `/dev/zero` never reaches an end, so the reader has to stop by the bytes it has read.
  const Case cases[] = {
      {"/dev/zero", "' is larger than 16 MB; no scripted input will play."},
      {big.string(), "' is larger than 16 MB; no scripted input will play."},
      {crowded.string(),
       "' has 200001 events (at most 200000 are read); no scripted input will "
       "play."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    EXPECT_FALSE(script.loadFile(c.path));
    EXPECT_TRUE(log.contains("Input timeline '" + c.path + c.message))
        << (log.entries().empty() ? "" : log.entries().front().message);
    EXPECT_EQ(script.eventCount(), 0u);
  }
  fs::remove_all(dir);
}

TEST_F(ScriptedInputTest, ScrollAddsWheelNotchesForOneFrame) {
  load(R"({"events": [{"t": 0.5, "scroll": 2}, {"t": 0.5, "scroll": 1}]})");
  runUntil(0.5);
  // Scroll events of the same frame add up: 2 + 1 = 3 notches, times 0.1 gives 0.3. The raw delta
  // keeps the 3.
  EXPECT_NEAR(Input::getAxis("Mouse ScrollWheel"), 0.3f, 1e-6f);
  EXPECT_EQ(Input::mouseScrollDelta().y, 3.0f);
  runUntil(0.6);
  EXPECT_EQ(Input::getAxis("Mouse ScrollWheel"), 0.0f);
}

}  // namespace
}  // namespace eng::test
