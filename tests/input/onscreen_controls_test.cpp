// On-screen buttons and axes through the control package, and the walker's virtual-input
// registry.
#include "engine/input/onscreen_controls.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/input/onscreen_virtual_input.h"
#include "tests/input/input_fixture.h"

namespace eng::test {
namespace {

struct EdgeCount {
  int downs = 0, ups = 0, heldFrames = 0;
};

class OnScreenControlsTest : public InputTest {
 protected:
  // Runs frames and counts the key's edges as a door or sign component would read them.
  void run(int n, std::string_view key, EdgeCount& c) {
    for (int i = 0; i < n; ++i) {
      frame();
      c.downs += OnScreenControls::getKeyDown(key);
      c.ups += OnScreenControls::getKeyUp(key);
      c.heldFrames += OnScreenControls::getKey(key);
    }
  }
};

TEST_F(OnScreenControlsTest, ButtonEmulatingAlpha1GivesOneDownAndOneUp) {
  EdgeCount held;
  OnScreenControls::pressKey("Alpha1", 0);
  run(5, "Alpha1", held);
  OnScreenControls::pressKey("Alpha1", 0);  // a repeated down event of the same pointer
  run(5, "Alpha1", held);
  OnScreenControls::releaseKey("Alpha1", 0);
  run(5, "Alpha1", held);
  EXPECT_EQ(held.downs, 1);
  EXPECT_EQ(held.ups, 1);
  EXPECT_EQ(held.heldFrames, 10);
  // A tap whose down and up both land between two frames is not lost.
  EdgeCount tap;
  OnScreenControls::pressKey("Alpha1", 2);
  OnScreenControls::releaseKey("Alpha1", 2);
  run(5, "Alpha1", tap);
  EXPECT_EQ(tap.downs, 1);
  EXPECT_EQ(tap.ups, 1);
  EXPECT_EQ(tap.heldFrames, 1);
  // The package reads the physical key through the same query.
  EdgeCount physical;
  backend.press(KeyCode::Alpha1);
  run(3, "1", physical);
  EXPECT_EQ(physical.downs, 1);
}

TEST_F(OnScreenControlsTest, TwoFingersOnTwoWidgetsActIndependently) {
  OnScreenControls::pressKey("LeftArrow", 0);
  frame();
  OnScreenControls::pressKey("UpArrow", 1);
  frame();
  EXPECT_TRUE(OnScreenControls::getKey("LeftArrow"));
  EXPECT_TRUE(OnScreenControls::getKeyDown("UpArrow"));
  OnScreenControls::releasePointer(0);  // first finger lifted
  frame();
  EXPECT_TRUE(OnScreenControls::getKeyUp("LeftArrow"));
  EXPECT_TRUE(OnScreenControls::getKey("UpArrow"));
  EXPECT_FALSE(OnScreenControls::getKeyUp("UpArrow"));
  // A pointer that did not press a key cannot release it.
  OnScreenControls::releaseKey("UpArrow", 5);
  frame();
  EXPECT_TRUE(OnScreenControls::getKey("UpArrow"));
}

TEST_F(OnScreenControlsTest, TwoFingersOnOneWidgetHoldItUntilTheLastLetsGo) {
  OnScreenControls::pressKey("b", 0);  // spellings of one key meet
  OnScreenControls::pressKey("B", 1);
  frame();
  OnScreenControls::releaseKey("B", 0);
  frame();
  EXPECT_TRUE(OnScreenControls::getKey("B"));
  EXPECT_FALSE(OnScreenControls::getKeyUp("B"));
  OnScreenControls::releaseKey("b", 1);
  frame();
  EXPECT_TRUE(OnScreenControls::getKeyUp("B"));
}

TEST_F(OnScreenControlsTest, AxisWidgetWritesTheNamedAxis) {
  OnScreenControls::setAxis("Vertical", 0.6f);
  frame();
  EXPECT_FLOAT_EQ(OnScreenControls::getAxis("Vertical"), 0.6f);
  OnScreenControls::clearAxis("Vertical");
  EXPECT_EQ(OnScreenControls::getAxis("Vertical"), 0.0f);
}

TEST_F(OnScreenControlsTest, CursorAndScreenFlags) {
  EXPECT_TRUE(OnScreenControls::cursorVisible());
  EXPECT_EQ(OnScreenControls::screenMode(), ScreenMode::Windowed);
  OnScreenControls::setCursorVisible(false);
  OnScreenControls::setCursorLockMode(CursorLockMode::Locked);
  OnScreenControls::setScreenMode(ScreenMode::FullScreen);
  EXPECT_FALSE(OnScreenControls::cursorVisible());
  EXPECT_EQ(OnScreenControls::cursorLockMode(), CursorLockMode::Locked);
  EXPECT_EQ(OnScreenControls::screenMode(), ScreenMode::FullScreen);
  // One path to the window: the flags are the Screen facade's.
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_FALSE(Screen::cursorVisible());
  OnScreenControls::reset();
  EXPECT_TRUE(OnScreenControls::cursorVisible());
  EXPECT_EQ(OnScreenControls::cursorLockMode(), CursorLockMode::None);
}

TEST_F(OnScreenControlsTest, VirtualInputRegistryMergesWidgetsAndDevice) {
  LogCapture log;
  VirtualInput::registerButton("Sprint");
  VirtualInput::registerAxis("Aim");
  frame();
  EXPECT_FALSE(VirtualInput::getButton("Sprint"));
  EXPECT_EQ(VirtualInput::getAxis("Aim"), 0.0f);
  // The on-screen sprint button and the keyboard's LeftShift both sprint.
  OnScreenControls::pressKey("Sprint");
  frame();
  EXPECT_TRUE(VirtualInput::getButtonDown("Sprint"));
  OnScreenControls::releaseKey("Sprint");
  backend.press(KeyCode::LeftShift);
  frame();
  EXPECT_TRUE(VirtualInput::getButton("Sprint"));
  EXPECT_FALSE(VirtualInput::getButtonDown("Sprint"));  // handed over without a new edge
  backend.release(KeyCode::LeftShift);
  frame();
  EXPECT_TRUE(VirtualInput::getButtonUp("Sprint"));
  // Axes: the aim widget's value, and the walker's "Horizontal" from a joystick.
  OnScreenControls::setAxis("Aim", 1);
  OnScreenControls::setAxis("Horizontal", -0.5f);
  frame();
  EXPECT_EQ(VirtualInput::getAxis("Aim"), 1.0f);
  EXPECT_EQ(VirtualInput::getAxis("Horizontal"), -0.5f);
  EXPECT_TRUE(VirtualInput::axisExists("Horizontal"));
  // A widget that writes an axis without registering it makes it known.
  OnScreenControls::setAxis("Look", 0.25f);
  EXPECT_TRUE(VirtualInput::axisExists("Look"));
  EXPECT_EQ(VirtualInput::getAxis("Look"), 0.25f);
  VirtualInput::unregisterAxis("Look");
  EXPECT_FALSE(VirtualInput::axisExists("Look"));
  EXPECT_TRUE(log.entries().empty()) << log.entries().front().message;
  // An unknown name is reported once.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(VirtualInput::getButton("Crouch"));
  EXPECT_EQ(log.count("Virtual input: button 'Crouch' is not registered."), 1);
}

}  // namespace
}  // namespace eng::test
