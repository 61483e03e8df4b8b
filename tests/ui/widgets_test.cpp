// Layout and the event system without a window: anchors and the scaler at two screen sizes,
// button events replaced or added to, two pointers on two buttons, drags, slider clamping.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_module.h"

namespace eng {
namespace {

// gtest builds this fixture anew for each test, so each starts with its own engine, scene and
// canvas. The tests call the UiModule directly: pointer input goes to ui.eventSystem() in screen
// pixels and painting goes through paintCanvases, with no frame loop between a call and its check.
struct UiFixture : ::testing::Test {
  Engine engine;
  UiModule ui;
  Scene* scene = nullptr;
  GameObject* canvas = nullptr;

  // One canvas unit is one pixel here, as matching height gives 600 / 600 = 1. setScreenSize is
  // static, so it is set again for each test; otherwise the 1920 x 1080 left by the scaler test
  // could carry over to the next one in the process.
  void SetUp() override {
    registerUiTypes();
    scene = &engine.newScene("UI");
    canvas = scene->createObject("Canvas");
    canvas->addComponent<RectTransform>();
    Canvas* c = canvas->addComponent<Canvas>();
    c->uiScaleMode = static_cast<int>(CanvasScaleMode::ScaleWithScreenSize);
    c->referenceResolution = {800, 600};
    c->matchWidthOrHeight = 1.0f;  // match height
    Canvas::setScreenSize({800, 600});
  }
  // With both anchors at {0, 0} and a scale of 1, pos reads as the element's centre in pixels from
  // the bottom-left corner: {100, 100} with size {100, 50} covers x 50 to 150 and y 75 to 125.
  // When the anchors differ, size is added to the span between them. A null parent puts the
  // element on the canvas.
  GameObject* element(const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size,
                      GameObject* parent = nullptr) {
    GameObject* o = scene->createObject(name, parent ? parent : canvas);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    o->addComponent<Image>();
    return o;
  }
};

void expectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
}

// Height is matched, so 1080 / 600 gives 1.8. The pedal's centre then lies at (1920 - 144, 144) =
// (1776, 144) and its size is 180 x 288. The bar's zero width adds nothing to its full-width
// anchors, and its lower edge is at 1080 - 72 = 1008.
TEST_F(UiFixture, AnchorsAndScalerPlaceElementsAtTwoScreenSizes) {
  // A pedal anchored to the bottom-right corner, 80 units in from each edge.
  GameObject* pedal = element("Pedal", {1, 0}, {1, 0}, {-80, 80}, {100, 160});
  // A bar stretched across the top, 40 units tall.
  GameObject* bar = element("Bar", {0, 1}, {1, 1}, {0, -20}, {0, 40});
  struct Case {
    Vec2 screen;
    float scale;
  };
  for (Case c : {Case{{800, 600}, 1.0f}, Case{{1920, 1080}, 1.8f}}) {
    // No frame runs after the size changes, so the scale and the corners must be right as soon as
    // they are asked for.
    Canvas::setScreenSize(c.screen);
    SCOPED_TRACE(c.screen.x);
    EXPECT_NEAR(canvas->getComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f);
    Vec2 k[4];
    pedal->getComponent<RectTransform>()->worldCorners(k);
    // k[0] is the bottom-left corner and k[2] the top-right, so their mean is the centre and their
    // difference the size.
    Vec2 centre = (k[0] + k[2]) * 0.5f;
    expectNear(centre, {c.screen.x - 80 * c.scale, 80 * c.scale});
    expectNear(k[2] - k[0], Vec2(100, 160) * c.scale);
    bar->getComponent<RectTransform>()->worldCorners(k);
    expectNear(k[0], {0, c.screen.y - 40 * c.scale});
    expectNear(k[2], {c.screen.x, c.screen.y});
  }
  // Matching width instead: 1920 / 800.
  canvas->getComponent<Canvas>()->matchWidthOrHeight = 0;
  // The screen is still 1920 wide from the last pass of the loop.
  EXPECT_NEAR(canvas->getComponent<Canvas>()->scaleFactor(), 2.4f, 1e-4f);
}

// The two hit checks would both give the opposite answer if the turn were ignored: unrotated, 90
// up is past the half-height of 50, and 60 to the right is within the half-width of 100.
TEST_F(UiFixture, RotatedElementMapsScreenPointsToLocalPoints) {
  GameObject* wheel = element("Wheel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  wheel->transform().setLocalEulerAngles({0, 0, 90});
  auto* rt = wheel->getComponent<RectTransform>();
  Vec2 local;
  ASSERT_TRUE(rt->screenPointToLocalPoint({400, 350}, local));  // 50 px above the centre
  expectNear(local, {50, 0});                         // is +x in the element turned by 90 degrees
  EXPECT_TRUE(rt->containsScreenPoint({400, 390}));   // 90 of the 100 half-width
  EXPECT_FALSE(rt->containsScreenPoint({460, 300}));  // 60 past a 50 half-height
}

TEST_F(UiFixture, ReplacedClickEventCallsOnlyTheNewListenerAddedOneCallsBoth) {
  GameObject* a = element("A", {0, 0}, {0, 0}, {100, 100}, {100, 50});
  GameObject* b = element("B", {0, 0}, {0, 0}, {300, 100}, {100, 50});
  Button* ba = a->addComponent<Button>();
  Button* bb = b->addComponent<Button>();
  std::vector<std::string> calls;
  ba->onClick.addListener([&] { calls.push_back("authored A"); });
  bb->onClick.addListener([&] { calls.push_back("authored B"); });
  // Drops the listener added above, while addListener on the other button keeps its first one and
  // calls both in the order they were added.
  ba->onClick.replaceWith([&] { calls.push_back("new A"); });
  bb->onClick.addListener([&] { calls.push_back("added B"); });
  EventSystem& es = ui.eventSystem();
  es.pointerDown(0, {100, 100});
  // The pointer comes up about 2 pixels from where it went down, still on the button, and this
  // must count as a click.
  es.pointerUp(0, {102, 101});
  es.pointerDown(0, {300, 100});
  es.pointerUp(0, {300, 100});
  EXPECT_EQ(calls, (std::vector<std::string>{"new A", "authored B", "added B"}));
  // Not interactable: no click.
  calls.clear();
  // The same press clicked a moment ago, so the flag alone accounts for the silence.
  ba->interactable = false;
  es.pointerDown(0, {100, 100});
  es.pointerUp(0, {100, 100});
  EXPECT_TRUE(calls.empty());
}

TEST_F(UiFixture, TwoPointersPressTwoButtonsAndEachUpReachesItsOwnButton) {
  GameObject* brake = element("Brake", {0, 0}, {0, 0}, {100, 100}, {100, 100});
  GameObject* gas = element("Gas", {0, 0}, {0, 0}, {600, 100}, {100, 100});
  std::vector<std::string> log;
  for (GameObject* o : {brake, gas}) {
    auto* t = o->addComponent<EventTrigger>();
    // Each listener keeps its own copy of the name, because the loop's string is gone by the time
    // events arrive; log outlives the listeners' calls and is taken by reference.
    std::string n = o->name();
    t->addListener(PointerEventType::PointerDown, [&log, n](PointerEventData& e) {
      log.push_back(n + " down " + std::to_string(e.pointerId));
    });
    t->addListener(PointerEventType::PointerUp, [&log, n](PointerEventData& e) {
      log.push_back(n + " up " + std::to_string(e.pointerId));
    });
  }
  EventSystem& es = ui.eventSystem();
  es.pointerDown(1, {100, 100});
  es.pointerDown(2, {600, 100});
  // Pointer 2 went down last, so this also shows that hover is kept by pointer id.
  EXPECT_TRUE(es.isPointerOverGameObject(1));
  es.pointerMove(1, {400, 400});  // finger 1 slides off the brake
  EXPECT_FALSE(es.isPointerOverGameObject(1));
  es.pointerUp(2, {600, 100});
  es.pointerUp(1, {400, 400});  // still goes to the brake, which got its down
  EXPECT_EQ(log,
            (std::vector<std::string>{"Brake down 1", "Gas down 2", "Gas up 2", "Brake up 1"}));
}

TEST_F(UiFixture, DragBeginsPastTheThresholdAndEndsWithTheUp) {
  GameObject* stick = element("Joystick", {0, 0}, {0, 0}, {150, 150}, {200, 200});
  auto* t = stick->addComponent<EventTrigger>();
  std::vector<std::string> log;
  Vec2 lastLocal{0.0f};
  for (auto [type, name] : {std::pair{PointerEventType::BeginDrag, "begin"},
                            {PointerEventType::Drag, "drag"},
                            {PointerEventType::EndDrag, "end"},
                            {PointerEventType::PointerClick, "click"}}) {
    // The click listener is there so that a wrong click would show up in the log. Each event also
    // stores its local point, which leaves the one from the last event for the final check.
    t->addListener(type, [&, n = std::string(name)](PointerEventData& e) {
      log.push_back(n);
      stick->getComponent<RectTransform>()->screenPointToLocalPoint(e.position, lastLocal);
    });
  }
  EventSystem& es = ui.eventSystem();
  // Set here so the distances below don't depend on the default: 155 is 5 pixels from the press
  // and 170 is 20.
  es.dragThreshold = 10;
  es.pointerDown(0, {150, 150});
  es.pointerMove(0, {155, 150});  // under the threshold
  EXPECT_TRUE(log.empty());
  // The move that crosses the threshold sends both begin and drag; the next move sends only a
  // drag.
  es.pointerMove(0, {170, 150});  // past it
  es.pointerMove(0, {190, 160});
  es.pointerUp(0, {190, 160});
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag", "drag", "end"}));  // no click
  // The release at (190, 160) less the stick's centre (150, 150).
  expectNear(lastLocal, {40, 10});
}

// The track runs from x = 100 to 300 over values 1 to 5. The four events come from the clamped 9,
// the clamped -3, the press and the drag; setting an equal value and lifting the pointer add none.
TEST_F(UiFixture, SliderClampsAndFollowsThePointer) {
  GameObject* o = element("Sensitivity", {0, 0}, {0, 0}, {200, 100}, {200, 20});
  Slider* s = o->addComponent<Slider>();
  s->minValue = 1;
  s->maxValue = 5;
  std::vector<float> changes;
  s->onValueChanged.addListener([&](const OperationArg& a) { changes.push_back(a.asFloat()); });
  s->setValue(9);
  EXPECT_EQ(s->value(), 5);
  s->setValue(-3);
  EXPECT_EQ(s->value(), 1);
  s->setValue(1);  // unchanged: no event
  EventSystem& es = ui.eventSystem();
  // The press alone moves the value: (150 - 100) / 200 = 0.25, and 1 + 0.25 x 4 = 2.
  es.pointerDown(0, {150, 100});  // a quarter along
  EXPECT_NEAR(s->value(), 2, 1e-4f);
  // x = 400 is outside the slider's rectangle, so the drag must stay with the slider that was
  // pressed.
  es.pointerMove(0, {400, 100});  // dragged past the end
  EXPECT_EQ(s->value(), 5);
  es.pointerUp(0, {400, 100});
  EXPECT_EQ(changes.size(), 4u);
  s->wholeNumbers = true;
  s->setValue(2.6f);
  EXPECT_EQ(s->value(), 3);
}

// The gauge covers x 50 to 150. A quarter filled from the left ends at 50 + 0.25 x 100 = 75, so
// the quad itself is cut short.
TEST_F(UiFixture, FilledImagesDrawTheirFillAmount) {
  GameObject* gauge = element("Gauge", {0, 0}, {0, 0}, {100, 100}, {100, 20});
  Image* img = gauge->getComponent<Image>();
  img->imageType = static_cast<int>(ImageType::Filled);
  img->fillMethod = static_cast<int>(FillMethod::Horizontal);
  img->fillOrigin = 0;
  img->setFillAmount(0.25f);
  ui.paintCanvases({800, 600});
  const auto& v = ui.batch().vertices();
  ASSERT_EQ(v.size(), 4u);
  float minX = 1e9f, maxX = -1e9f;
  for (const Vertex2D& p : v) {
    minX = std::min(minX, p.position.x);
    maxX = std::max(maxX, p.position.x);
  }
  EXPECT_NEAR(minX, 50, 1e-3f);
  EXPECT_NEAR(maxX, 75, 1e-3f);
  // The setter clamps before storing, so the field reads back as 1.
  img->setFillAmount(3);
  EXPECT_EQ(img->fillAmount, 1.0f);
}

}  // namespace
}  // namespace eng
