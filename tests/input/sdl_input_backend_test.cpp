// The SDL backend fed with synthetic events (no window, no device): key mapping and repeats,
// coordinate flipping, the mouse's emulated touch, fingers, controllers' axes, focus loss.
#include "engine/input/sdl_input_backend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"

namespace eng::test {
namespace {

// Events go straight into the backend through the helpers, so the tests need neither SDL_Init nor
// SDL's event queue. Each test follows the same order: feed events, call frame(), then read Input.
class SdlInputBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Input is reached through static functions, so without the resets here and in TearDown, keys
    // or touches from one test could leak into the next.
    Input::reset();
    // The expected positions below depend on this size: 600 rows for the vertical flip, 800 by 600
    // for scaling fingers.
    sdl.setWindowSize(800, 600);
    Input::setBackend(&sdl);
  }
  void TearDown() override { Input::reset(); }
  void frame() {
    // The time is passed before it advances, so the first frame of a test starts at 0.
    Input::beginFrame(time, 1.0f / 60.0f);
    time += 1.0 / 60.0;
  }
  void key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    sdl.handleEvent(e);
  }
  // The default id 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks events that SDL made
  // from a finger.
  void mouseButton(bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    sdl.handleEvent(e);
  }
  void mouseMove(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    sdl.handleEvent(e);
  }
  // x and y are fractions of the window from 0 to 1, with y counted from the top, not pixels as in
  // the mouse helpers.
  void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    sdl.handleEvent(e);
  }
  SdlInputBackend sdl;
  double time = 0;
};

TEST_F(SdlInputBackendTest, KeySymbolsMapToKeyCodes) {
  // The pairs sit at the ends of key ranges, where a plain offset goes wrong: SDL places keypad 0
  // after keypad 9, and F13 to F15 do not follow F12.
  const std::pair<SDL_Keycode, KeyCode> cases[] = {
      {SDLK_w, KeyCode::W},
      {SDLK_z, KeyCode::Z},
      {SDLK_0, KeyCode::Alpha0},
      {SDLK_8, KeyCode::Alpha8},
      {SDLK_KP_0, KeyCode::Keypad0},
      {SDLK_KP_9, KeyCode::Keypad9},
      {SDLK_F1, KeyCode::F1},
      {SDLK_F15, KeyCode::F15},
      {SDLK_LSHIFT, KeyCode::LeftShift},
      {SDLK_LCTRL, KeyCode::LeftControl},
      {SDLK_SPACE, KeyCode::Space},
      {SDLK_ESCAPE, KeyCode::Escape},
      {SDLK_DOWN, KeyCode::DownArrow},
      {SDLK_RETURN, KeyCode::Return},
      {SDLK_UNKNOWN, KeyCode::None},
  };
  for (const auto& [sym, code] : cases)
    EXPECT_EQ(SdlInputBackend::keyCodeFromSdl(sym), code) << sym;
}

TEST_F(SdlInputBackendTest, RepeatsAddNoEdgesAndTapsAreKept) {
  key(SDLK_h, true);
  frame();
  EXPECT_TRUE(Input::getKeyDown("H"));
  key(SDLK_h, true, /*repeat=*/true);
  frame();
  EXPECT_FALSE(Input::getKeyDown("H"));
  key(SDLK_h, false);
  // C goes down and up within a single frame. The press shows in this frame and the release in the
  // next, so a quick tap is not lost.
  key(SDLK_c, true);
  key(SDLK_c, false);
  frame();
  EXPECT_TRUE(Input::getKeyUp("H"));
  EXPECT_TRUE(Input::getKeyDown("C"));
  frame();
  EXPECT_TRUE(Input::getKeyUp("C"));
}

TEST_F(SdlInputBackendTest, MouseIsFlippedToBottomLeftAndEmulatesOneTouch) {
  mouseMove(100, 0, 5, 2);  // window top row, moved right and down
  frame();
  // Row 0 is the top, so y becomes 600 - 1 - 0 = 599.
  EXPECT_EQ(Input::mousePosition(), Vec2(100, 599));
  // The axes scale pixels by 0.1: 5 to the right gives 0.5, 2 down gives -0.2.
  EXPECT_NEAR(Input::getAxis("Mouse X"), 0.5f, 1e-6f);
  EXPECT_NEAR(Input::getAxis("Mouse Y"), -0.2f, 1e-6f);  // moving down is negative
  EXPECT_EQ(Input::touchCount(), 0);
  mouseButton(true, 100, 599);
  frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::getTouch(0).position, Vec2(100, 0));
  EXPECT_TRUE(Input::getMouseButtonDown(0));
  mouseMove(110, 589, 10, -10);
  frame();
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
  // The flipped y went from 599 - 599 = 0 to 599 - 589 = 10, so moving up counts as positive.
  EXPECT_EQ(Input::getTouch(0).deltaPosition, Vec2(10, 10));
  mouseButton(false, 110, 589);
  frame();
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
  frame();
  EXPECT_EQ(Input::touchCount(), 0);
  // SDL's mouse events made from a finger move the mouse but add no second touch.
  mouseButton(true, 10, 10, SDL_TOUCH_MOUSEID);
  frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::getMouseButton(0));
}

TEST_F(SdlInputBackendTest, FingersGetSmallIdsAndPhases) {
  finger(SDL_FINGERDOWN, 7001, 0.25f, 0.5f);
  finger(SDL_FINGERDOWN, 9002, 0.75f, 0.0f);
  frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::getTouch(0).fingerId, 0);
  EXPECT_EQ(Input::getTouch(1).fingerId, 1);
  // 0.25 * 800 = 200 and (1 - 0.5) * 600 = 300. A finger at y = 0 maps to 600, not to 599 like the
  // mouse's top row.
  EXPECT_EQ(Input::getTouch(0).position, Vec2(200, 300));
  EXPECT_EQ(Input::getTouch(1).position, Vec2(600, 600));
  finger(SDL_FINGERUP, 7001, 0.25f, 0.5f);
  finger(SDL_FINGERMOTION, 9002, 0.75f, 0.1f);
  frame();
  // A lifted finger keeps its place in the list for the frame that reports Ended.
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Moved);
  frame();
  // The freed id is handed to the next finger.
  finger(SDL_FINGERDOWN, 5003, 0.5f, 0.5f);
  frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // The finger still held has moved up to index 0 but keeps id 1, so the newcomer has index 1 and
  // id 0. An index is therefore no substitute for fingerId.
  EXPECT_EQ(Input::getTouch(1).fingerId, 0);
  EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);
}

TEST_F(SdlInputBackendTest, ControllerAxesFeedTheNamedAxes) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
  // SDL's stick axis is negative upwards, so the sign is flipped. Dividing by 32767 without a
  // clamp would give about 1.00003 and fail the tolerance.
  e.caxis.value = -32768;  // stick pushed up
  sdl.handleEvent(e);
  e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  e.caxis.value = 16384;
  sdl.handleEvent(e);
  frame();
  EXPECT_NEAR(Input::getAxis("Vertical"), 1.0f, 1e-6f);
  // The stick is half way over; the loose bound leaves the exact response curve open.
  EXPECT_GT(Input::getAxis("Horizontal"), 0.3f);
  SDL_Event b{};
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  sdl.handleEvent(b);
  frame();
  EXPECT_TRUE(Input::getButtonDown("Jump"));
}

TEST_F(SdlInputBackendTest, FocusLossReleasesEverythingHeld) {
  key(SDLK_w, true);
  finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f);
  frame();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // No key-up or finger-up event follows, so the release has to come from the backend's handling
  // of the focus event alone. The touch ends as Canceled, which sets it apart from a finger really
  // lifted.
  sdl.handleEvent(e);
  frame();
  EXPECT_TRUE(Input::getKeyUp("W"));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(SdlInputBackendTest, EmulatedTiltWithoutASensor) {
  EXPECT_FALSE(sdl.hasAccelerometer());
  sdl.setEmulatedAcceleration({0.6f, 0, -1});
  frame();
  EXPECT_EQ(Input::acceleration(), Vec3(0.6f, 0, -1));
}

}  // namespace
}  // namespace eng::test
