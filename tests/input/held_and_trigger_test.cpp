// Input wiring of interface elements: a "while held" binding that calls its operation every
// frame a pointer holds the element, event-trigger entries written in scene files, and the
// physical keyboard read apart from on-screen keys.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/input/hold_button.h"
#include "engine/input/onscreen_controls.h"
#include "engine/input/register_input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_module.h"
#include "tests/input/input_fixture.h"

namespace eng::test {
namespace {

// What the seat controls would be: operations that scene bindings call.
class SeatAdjuster : public Component {
  ENG_COMPONENT(SeatAdjuster, Component)
 public:
  int ups = 0;
  float lastHeld = 0;
  void Up() { ++ups; }
  void Held(float seconds) { lastHeld = seconds; }
  void operations(OperationList& ops) override {
    ops.add("Up", this, &SeatAdjuster::Up);
    ops.add("Held", this, &SeatAdjuster::Held);
  }
};

struct HeldAndTriggerTest : ::testing::Test {
  Engine engine;
  UiModule ui;
  Scene* scene = nullptr;

  void SetUp() override {
    registerUiTypes();
    registerInputTypes();
    ComponentRegistry::add<SeatAdjuster>();
    Input::reset();
    OnScreenControls::reset();
    scene = &engine.newScene("Cab");
    GameObject* canvas = scene->createObject("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
    Canvas::setScreenSize({800, 600});
    GameObject* button = scene->createObject("SeatUp", canvas);
    auto* rt = button->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = {100, 100};
    rt->sizeDelta = {100, 100};
    button->addComponent<Image>();
    hold = button->addComponent<HoldButton>();
    seat = scene->createObject("Seat")->addComponent<SeatAdjuster>();
    hold->onHeld.addListener([this] { ++calls; });
  }
  void TearDown() override {
    Input::reset();
    OnScreenControls::reset();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1 / 60.0f);
  }
  HoldButton* hold = nullptr;
  SeatAdjuster* seat = nullptr;
  int calls = 0;
};

TEST_F(HeldAndTriggerTest, WhileHeldCallsEveryFrameUntilReleasedOrHidden) {
  ui.eventSystem().pointerDown(0, {100, 100});
  frames(5);
  ui.eventSystem().pointerMove(0, {500, 500});  // slid off: still held
  frames(3);
  ui.eventSystem().pointerUp(0, {500, 500});
  frames(4);
  EXPECT_EQ(calls, 8);
  EXPECT_NEAR(hold->heldSeconds(), 8 / 60.0f, 1e-5f);

  // A tap between two frames moves the seat once.
  calls = 0;
  ui.eventSystem().pointerDown(1, {100, 100});
  ui.eventSystem().pointerUp(1, {100, 100});
  frames(3);
  EXPECT_EQ(calls, 1);

  // The panel closes under the finger: no more calls, and the late up event changes nothing.
  calls = 0;
  ui.eventSystem().pointerDown(2, {100, 100});
  frames(2);
  hold->gameObject()->setActive(false);
  hold->gameObject()->setActive(true);
  frames(3);
  ui.eventSystem().pointerUp(2, {100, 100});
  frames(2);
  EXPECT_EQ(calls, 2);

  // Scene bindings hold it without a pointer; a dynamic binding gets the seconds held.
  EventBinding binding;
  binding.targetPath = "@Seat";
  binding.target = Handle<GameObject>(seat->gameObject());
  binding.component = "SeatAdjuster";
  binding.operation = "Held";
  binding.useEventValue = true;
  hold->onHeld.bindings().push_back(binding);
  EXPECT_TRUE(hold->invokeOperation("Press"));
  frames(6);
  EXPECT_TRUE(hold->invokeOperation("Release"));
  frames(2);
  EXPECT_NEAR(seat->lastHeld, 6 / 60.0f, 1e-5f);
}

TEST_F(HeldAndTriggerTest, EventTriggerEntriesFromASceneFileCallTheirOperations) {
  SceneLoadResult r = SceneLoader::loadString(*scene, R"({"objects": [
      {"name": "Chair", "components": [{"type": "SeatAdjuster"}]},
      {"name": "Pad", "components": [{"type": "EventTrigger", "triggers": [
        {"eventID": 2, "callback": [
          {"target": "@Chair", "component": "SeatAdjuster", "operation": "Up"}]},
        {"eventID": 3, "callback": [
          {"target": "@Chair", "component": "SeatAdjuster", "operation": "Up"},
          {"target": "@Chair", "component": "SeatAdjuster", "operation": "Up"}]}]}]}]})",
                                              "cab.json");
  EXPECT_EQ(r.errorCount, 0);
  auto* trigger = scene->findByPath("Pad")->getComponent<EventTrigger>();
  auto* chair = scene->findByPath("Chair")->getComponent<SeatAdjuster>();
  ASSERT_TRUE(trigger && chair);
  EXPECT_TRUE(trigger->handles(PointerEventType::PointerDown));
  EXPECT_FALSE(trigger->handles(PointerEventType::Drag));
  int codeCalls = 0;
  trigger->addListener(PointerEventType::PointerDown, [&](PointerEventData&) { ++codeCalls; });
  PointerEventData e;
  trigger->onPointerDown(e);
  EXPECT_EQ(chair->ups, 1);
  EXPECT_EQ(codeCalls, 1) << "code listeners join the authored entry";
  trigger->onPointerUp(e);
  EXPECT_EQ(chair->ups, 3);
  trigger->onDrag(e);
  EXPECT_EQ(chair->ups, 3);
}

class KeyboardApart : public InputTest {};

TEST_F(KeyboardApart, KeyboardReadsNeverSeeOnScreenKeysOfTheSameLetter) {
  // The on-screen E (a "(touch)" key) alone.
  OnScreenControls::pressKey("E", 3);
  frame();
  EXPECT_TRUE(Input::getKeyDown("E"));
  EXPECT_FALSE(Input::getDeviceKey("E"));
  EXPECT_FALSE(OnScreenControls::getKeyboardKeyDown("E"));
  // The keyboard's E joins while the on-screen one is held: a keyboard edge, no touch edge.
  backend.press(KeyCode::E);
  frame();
  EXPECT_TRUE(OnScreenControls::getKeyboardKeyDown("E"));
  EXPECT_FALSE(Input::getKeyDown("E"));
  OnScreenControls::releaseKey("E", 3);
  frame();
  EXPECT_FALSE(Input::getKeyUp("E")) << "still held on the keyboard";
  EXPECT_TRUE(Input::getDeviceKey(KeyCode::E));
  backend.release(KeyCode::E);
  frame();
  EXPECT_TRUE(Input::getKeyUp("E"));
  EXPECT_TRUE(Input::getDeviceKeyUp("e"));
  frame();
  EXPECT_FALSE(Input::getDeviceKeyUp("E"));
}

}  // namespace
}  // namespace eng::test
