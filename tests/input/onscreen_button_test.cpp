// The on-screen button bridge on real interface elements: pointers pressing buttons through
// the event system produce key edges exactly like the keyboard.
#include "engine/input/onscreen_button.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/onscreen_controls.h"
#include "engine/input/register_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_module.h"

namespace eng::test {
namespace {

// Pointer events enter through the `ui` event system, while `frame` calls `Input::beginFrame`
// directly instead of running the engine's loop. A test therefore decides exactly which pointer
// events fall between two input samples. The fixture sets no backend, so the widgets are the
// source of the key edges.
struct OnScreenButtonTest : ::testing::Test {
  Engine engine;
  UiModule ui;
  Scene* scene = nullptr;
  GameObject* canvas = nullptr;
  double time = 0;

  void SetUp() override {
    registerUiTypes();
    registerInputTypes();
    // Both classes keep static state, so a key left held by one test would show up in the next
    // without these resets.
    Input::reset();
    OnScreenControls::reset();
    scene = &engine.newScene("Buttons");
    canvas = scene->createObject("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
    Canvas::setScreenSize({800, 600});
  }
  void TearDown() override {
    Input::reset();
    OnScreenControls::reset();
  }
  // A 100 × 100 button centred at `centre` (screen pixels) emulating `key`.
  OnScreenButton* button(const char* name, Vec2 centre, const char* key) {
    GameObject* o = scene->createObject(name, canvas);
    auto* rt = o->addComponent<RectTransform>();
    // With both anchors at the canvas corner, `anchoredPosition` counts pixels from that corner. A
    // centre of {100, 100} covers 50 to 150 on both axes, so {400, 400} lies well outside.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = centre;
    rt->sizeDelta = {100, 100};
    o->addComponent<Image>();
    auto* b = o->addComponent<OnScreenButton>();
    b->keyName = key;
    return b;
  }
  void frame() {
    Input::beginFrame(time, 1.0f / 60.0f);
    time += 1.0 / 60.0;
  }
  EventSystem& events() { return ui.eventSystem(); }
};

// The down event comes before the first frame and the up event after the sixth, so the key reads
// held for 3 + 3 = 6 frames. The seventh frame reports the release.
TEST_F(OnScreenButtonTest, PressedButtonEmulatesItsKey) {
  button("One", {100, 100}, "Alpha1");
  int downs = 0, ups = 0, held = 0;
  auto run = [&](int n) {
    for (int i = 0; i < n; ++i) {
      frame();
      downs += Input::getKeyDown("Alpha1");
      ups += Input::getKeyUp("Alpha1");
      held += Input::getKey("Alpha1");
    }
  };
  events().pointerDown(0, {100, 100});
  run(3);
  events().pointerMove(0, {400, 400});  // slid off: still held until the finger lifts
  run(3);
  events().pointerUp(0, {400, 400});
  run(3);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(ups, 1);
  EXPECT_EQ(held, 6);
}

// Each finger has its own pointer id, and lifting one releases the key of its own button while the
// other stays held without a new edge.
TEST_F(OnScreenButtonTest, TwoFingersOnTwoButtonsActIndependently) {
  button("Left", {100, 100}, "LeftArrow");
  button("Brake", {600, 100}, "DownArrow");
  events().pointerDown(1, {100, 100});
  events().pointerDown(2, {600, 100});
  frame();
  EXPECT_TRUE(Input::getKeyDown("LeftArrow"));
  EXPECT_TRUE(Input::getKeyDown("DownArrow"));
  events().pointerUp(1, {100, 100});
  frame();
  EXPECT_TRUE(Input::getKeyUp("LeftArrow"));
  EXPECT_TRUE(Input::getKey("DownArrow"));
  EXPECT_FALSE(Input::getKeyUp("DownArrow"));
  events().pointerUp(2, {600, 100});
  frame();
  EXPECT_TRUE(Input::getKeyUp("DownArrow"));
}

TEST_F(OnScreenButtonTest, HidingAHeldButtonReleasesItsKey) {
  OnScreenButton* b = button("Horn", {100, 100}, "B");
  events().pointerDown(0, {100, 100});
  frame();
  EXPECT_TRUE(Input::getKey("B"));
  // Deactivating the object must release the key by itself, because the finger is still down and
  // no up event has arrived yet.
  b->gameObject()->setActive(false);  // the panel closes under the finger
  frame();
  EXPECT_TRUE(Input::getKeyUp("B"));
  events().pointerUp(0, {100, 100});  // the late up event changes nothing
  frame();
  EXPECT_FALSE(Input::getKey("B"));
}

TEST_F(OnScreenButtonTest, SceneBindingsAndVirtualButtons) {
  // `keyName` may also be the name of a button: the press is read back through `getButtonDown`.
  // `invokeOperation` presses without any pointer, as a scene binding does.
  OnScreenButton* b = button("Sprint", {100, 100}, "Sprint");
  EXPECT_TRUE(b->invokeOperation("Press"));
  frame();
  EXPECT_TRUE(Input::getButtonDown("Sprint"));
  EXPECT_TRUE(b->invokeOperation("Release"));
  frame();
  EXPECT_TRUE(Input::getButtonUp("Sprint"));
  // The type has to be in the registry under this name for scene files to create it.
  EXPECT_NE(ComponentRegistry::find("OnScreenButton"), nullptr);
}

}  // namespace
}  // namespace eng::test
