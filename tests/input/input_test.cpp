// Keys, edges, buttons and named axes as the frame loop and the physics steps see them.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/onscreen_controls.h"
#include "tests/input/input_fixture.h"

namespace eng::test {
namespace {

// A frame of the loop: input is sampled once, then `steps` physics steps run and each one
// reads the went-down edge, as a jump or a help toggle in a fixed update would.
int stepsSeeingDown(InputTest& t, int steps, std::string_view key) {
  t.frame();
  int seen = 0;
  for (int s = 0; s < steps; ++s) seen += Input::getKeyDown(key) ? 1 : 0;
  return seen;
}

TEST_F(InputTest, KeyEdgeIsSeenByEveryPhysicsStepOfItsFrameOnly) {
  for (int steps : {0, 1, 2, 3}) {
    SCOPED_TRACE(steps);
    Input::reset();
    Input::setBackend(&backend);
    backend.press(KeyCode::Space);
    EXPECT_EQ(stepsSeeingDown(*this, steps, "Space"), steps);
    EXPECT_TRUE(Input::getKey("Space"));
    EXPECT_EQ(stepsSeeingDown(*this, steps, "Space"), 0);  // still held, no new edge
    backend.release(KeyCode::Space);
    frame();
    EXPECT_TRUE(Input::getKeyUp("Space"));
    EXPECT_FALSE(Input::getKey("Space"));
    frame();
    EXPECT_FALSE(Input::getKeyUp("Space"));
  }
}

TEST_F(InputTest, KeyTappedBetweenTwoFramesGivesOneDownThenOneUp) {
  backend.press(KeyCode::E);
  backend.release(KeyCode::E);
  frame();
  EXPECT_TRUE(Input::getKeyDown("E"));
  EXPECT_TRUE(Input::getKey("E"));
  EXPECT_FALSE(Input::getKeyUp("E"));
  frame();
  EXPECT_FALSE(Input::getKeyDown("E"));
  EXPECT_FALSE(Input::getKey("E"));
  EXPECT_TRUE(Input::getKeyUp("E"));
}

TEST_F(InputTest, NamesCodesAndLowerCaseAgree) {
  backend.press(KeyCode::LeftShift);
  backend.press(KeyCode::T);
  backend.press(KeyCode::Alpha1);
  frame();
  for (std::string_view name : {"LeftShift", "leftshift", "left shift"})
    EXPECT_TRUE(Input::getKey(name)) << name;
  for (std::string_view name : {"T", "t"}) EXPECT_TRUE(Input::getKeyDown(name)) << name;
  for (std::string_view name : {"Alpha1", "1"}) EXPECT_TRUE(Input::getKey(name)) << name;
  EXPECT_TRUE(Input::getKey(KeyCode::T));
  EXPECT_FALSE(Input::getKey("z"));
  EXPECT_FALSE(Input::getKey("Keypad1"));
}

TEST_F(InputTest, UnknownNamesReadNeutralAndAreLoggedOnce) {
  LogCapture log;
  for (int i = 0; i < 5; ++i) {
    frame();
    EXPECT_FALSE(Input::getKey("Throttle"));
    EXPECT_FALSE(Input::getKeyDown("Throttle"));
    EXPECT_EQ(Input::getAxis("Steer"), 0.0f);
    EXPECT_FALSE(Input::getButton("Fire9"));
  }
  EXPECT_EQ(log.count("Input: unknown key name 'Throttle'."), 1);
  EXPECT_EQ(log.count("Input: axis 'Steer' is not set up."), 1);
  EXPECT_EQ(log.count("Input: button 'Fire9' is not set up."), 1);
  EXPECT_EQ(log.entries().size(), 3u);
}

TEST_F(InputTest, VerticalRampsUpWithWAndFallsBack) {
  backend.press(KeyCode::W);
  frames(10);  // 1/6 s
  EXPECT_NEAR(Input::getAxis("Vertical"), 0.5f, 1e-4f);
  EXPECT_EQ(Input::getAxisRaw("Vertical"), 1.0f);
  frames(10);  // 1/3 s
  EXPECT_NEAR(Input::getAxis("Vertical"), 1.0f, 1e-6f);
  frames(10);
  EXPECT_EQ(Input::getAxis("Vertical"), 1.0f);  // capped
  backend.release(KeyCode::W);
  frames(10);
  EXPECT_NEAR(Input::getAxis("Vertical"), 0.5f, 1e-4f);
  EXPECT_EQ(Input::getAxisRaw("Vertical"), 0.0f);
  frames(10);
  EXPECT_EQ(Input::getAxis("Vertical"), 0.0f);
}

TEST_F(InputTest, OppositeKeySnapsThroughZero) {
  backend.press(KeyCode::D);
  frames(20);
  EXPECT_NEAR(Input::getAxis("Horizontal"), 1.0f, 1e-6f);
  backend.release(KeyCode::D);
  backend.press(KeyCode::LeftArrow);
  frame();
  // Jumped to 0, then one frame of ramp towards -1.
  EXPECT_NEAR(Input::getAxis("Horizontal"), -3.0f / 60.0f, 1e-5f);
  // Both directions held: the target is 0 and the axis falls back at gravity speed.
  frames(10);
  backend.press(KeyCode::D);
  float before = Input::getAxis("Horizontal");
  frame();
  EXPECT_NEAR(Input::getAxis("Horizontal"), before + 3.0f / 60.0f, 1e-5f);
}

struct AxisCase {
  const char* axis;
  Vec2 mouseDelta;
  float scroll;
  std::array<float, kGamepadAxisCount> pad;
  float expected;
};

TEST_F(InputTest, AxisSourcesOfTheDefaultTable) {
  using P = std::array<float, kGamepadAxisCount>;
  const AxisCase cases[] = {
      {"Mouse X", {12, 0}, 0, P{}, 1.2f},
      {"Mouse Y", {0, -5}, 0, P{}, -0.5f},
      {"Mouse ScrollWheel", {0, 0}, 2, P{}, 0.2f},
      {"Horizontal", {0, 0}, 0, P{1, 0, 0, 0, 0, 0}, 1.0f},
      {"Horizontal", {0, 0}, 0, P{-0.1f, 0, 0, 0, 0, 0}, 0.0f},  // inside the dead zone
      {"Vertical", {0, 0}, 0, P{0, 0, 0, 0, 0, 1}, 1.0f},        // right trigger: throttle
      {"Vertical", {0, 0}, 0, P{0, 0, 0, 0, 1, 0}, -1.0f},       // left trigger: brake
      {"Vertical", {0, 0}, 0, P{0, -1, 0, 0, 0, 0}, -1.0f},      // stick pulled back
      {"Mouse X", {0, 0}, 0, P{0, 0, 1, 0, 0, 0}, 1.0f},         // right stick looks
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.axis);
    Input::reset();
    Input::setBackend(&backend);
    backend.mouseDelta = c.mouseDelta;
    backend.scroll = c.scroll;
    backend.gamepad = c.pad;
    frame();
    EXPECT_NEAR(Input::getAxis(c.axis), c.expected, 1e-5f);
    frame();  // motion is per frame; the sticks stay where they are
    float still = (c.mouseDelta.x != 0 || c.mouseDelta.y != 0 || c.scroll != 0) ? 0.0f : c.expected;
    EXPECT_NEAR(Input::getAxis(c.axis), still, 1e-5f);
  }
}

TEST_F(InputTest, KeyboardAndGamepadShareAnAxisByLargestMagnitude) {
  backend.gamepad[static_cast<std::size_t>(GamepadAxis::LeftX)] = -0.6f;
  backend.press(KeyCode::D);
  frames(3);  // keys at +0.15, stick further out the other way
  EXPECT_LT(Input::getAxis("Horizontal"), -0.4f);
  frames(30);  // keys at +1 now win
  EXPECT_EQ(Input::getAxis("Horizontal"), 1.0f);
}

TEST_F(InputTest, ButtonsFollowTheirKeys) {
  backend.press(KeyCode::Space);
  frame();
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  EXPECT_TRUE(Input::getButton("Jump"));
  frame();
  EXPECT_FALSE(Input::getButtonDown("Jump"));
  // A second key of the same button keeps it held: no edge while one of them is down.
  backend.press(KeyCode::JoystickButton0);
  backend.release(KeyCode::Space);
  frame();
  EXPECT_TRUE(Input::getButton("Jump"));
  EXPECT_FALSE(Input::getButtonDown("Jump"));
  EXPECT_FALSE(Input::getButtonUp("Jump"));
  backend.release(KeyCode::JoystickButton0);
  frame();
  EXPECT_TRUE(Input::getButtonUp("Jump"));
}

TEST_F(InputTest, VirtualKeyActsExactlyLikeThePhysicalKey) {
  int downs = 0, ups = 0;
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i) {
      frame();
      downs += Input::getKeyDown("UpArrow");
      ups += Input::getKeyUp("UpArrow");
    }
  };
  OnScreenControls::pressKey("UpArrow");
  run(10);
  EXPECT_NEAR(Input::getAxis("Vertical"), 0.5f, 1e-4f);  // it ramps the axis like the key
  backend.press(KeyCode::UpArrow);                       // the physical key joins in
  run(5);
  OnScreenControls::releaseKey("UpArrow");  // still held physically
  run(5);
  EXPECT_TRUE(Input::getKey("UpArrow"));
  backend.release(KeyCode::UpArrow);
  run(5);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
}

TEST_F(InputTest, VirtualAxisAddsToTheDeviceAxis) {
  OnScreenControls::setAxis("Horizontal", -0.4f);
  frame();
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.4f);
  backend.press(KeyCode::D);
  frames(20);
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.0f);  // the larger magnitude wins
  backend.release(KeyCode::D);
  frames(20);
  EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.4f);
  OnScreenControls::clearAxis("Horizontal");
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
  // An axis only a widget writes is known without a table entry.
  LogCapture log;
  OnScreenControls::setAxis("Pedal", 0.7f);
  EXPECT_FLOAT_EQ(Input::getAxis("Pedal"), 0.7f);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(InputTest, AnyKeyAndAnyKeyDown) {
  frame();
  EXPECT_FALSE(Input::anyKey());
  backend.press(KeyCode::Mouse1);
  frame();
  EXPECT_TRUE(Input::anyKeyDown());
  frame();
  EXPECT_TRUE(Input::anyKey());
  EXPECT_FALSE(Input::anyKeyDown());
  EXPECT_TRUE(Input::getMouseButton(1));
  EXPECT_FALSE(Input::getMouseButton(7));  // no such button: false, no crash
}

TEST_F(InputTest, TouchIndexOutOfRangeGivesDefaultTouch) {
  LogCapture log;
  frame();
  EXPECT_EQ(Input::touchCount(), 0);
  Touch t = Input::getTouch(3);
  EXPECT_EQ(t.fingerId, 0);
  EXPECT_TRUE(log.contains("Input: touch index 3 is out of range."));
}

TEST_F(InputTest, NoBackendMeansNothingIsHeld) {
  backend.press(KeyCode::W);
  frame();
  Input::setBackend(nullptr);
  frame();
  EXPECT_FALSE(Input::getKey("W"));
  EXPECT_TRUE(Input::getKeyUp("W"));
}

}  // namespace
}  // namespace eng::test
