// Drop-downs, text input fields and the pointer-over-interface query, driven through the
// event system without a window; and (with GL) a world-space canvas drawn into the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/register_render.h"
#include "engine/render/render_module.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_module.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

struct FormsFixture : ::testing::Test {
  Engine engine;
  UiModule ui;
  Scene* scene = nullptr;
  GameObject* canvas = nullptr;

  void SetUp() override {
    registerUiTypes();
    scene = &engine.newScene("UI");
    canvas = scene->createObject("Canvas");
    canvas->addComponent<RectTransform>();
    canvas->addComponent<Canvas>();
    Canvas::setScreenSize({800, 600});
  }
  // An element centred at `centre` (screen pixels, bottom-left origin) of `size`.
  GameObject* element(const char* name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
    GameObject* o = scene->createObject(name, parent ? parent : canvas);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = centre;
    rt->sizeDelta = size;
    o->addComponent<Image>();
    return o;
  }
  Text* label(GameObject* parent) {
    GameObject* o = scene->createObject("Label", parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* t = o->addComponent<Text>();
    t->raycastTarget = false;
    return t;
  }
  void click(Vec2 p, int pointer = 0) {
    ui.eventSystem().pointerDown(pointer, p);
    ui.eventSystem().pointerUp(pointer, p);
  }
};

TEST_F(FormsFixture, DropdownFillsOptionsShowsCaptionAndChoosesFromItsList) {
  GameObject* o = element("Resolucoes", {400, 300}, {200, 30});
  auto* dd = o->addComponent<Dropdown>();
  dd->captionText = label(o);
  std::vector<int> changes;
  dd->onValueChanged.addListener([&](const OperationArg& a) { changes.push_back(a.asInt()); });

  dd->clearOptions();
  dd->addOptions({"800x600", "1280x720", "1920x1080"});
  dd->captionText->text = "Resolucao";  // the menu labels the box until a value is chosen
  EXPECT_EQ(dd->captionText->text, "Resolucao");
  dd->setValue(2);
  EXPECT_EQ(dd->captionText->text, "1920x1080");
  dd->setValue(7);  // clamped to the last option, unchanged: no event
  EXPECT_EQ(dd->value(), 2);
  EXPECT_EQ(changes, (std::vector<int>{2}));
  dd->setValueWithoutNotify(0);
  EXPECT_EQ(changes.size(), 1u);

  // A click opens the list under the caption: one 30-unit entry per option.
  click({400, 300});
  ASSERT_TRUE(dd->isExpanded());
  GameObject* list = dd->listObject();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->childCount(), 3u);
  Vec2 k[4];
  list->child(1)->getComponent<RectTransform>()->worldCorners(k);
  EXPECT_NEAR((k[0].y + k[1].y) * 0.5f, 285 - 30 - 15, 1e-3f);
  EXPECT_NEAR(k[0].x, 300, 1e-3f);
  EXPECT_NEAR(k[2].x, 500, 1e-3f);
  EXPECT_EQ(ui.eventSystem().raycast({400, 240}), list->child(1));

  // Choosing the second entry sets the value, fires once and closes the list.
  click({400, 240});
  EXPECT_FALSE(dd->isExpanded());
  EXPECT_FALSE(list->activeInHierarchy());
  EXPECT_EQ(dd->value(), 1);
  EXPECT_EQ(dd->captionText->text, "1280x720");
  EXPECT_EQ(changes, (std::vector<int>{2, 1}));

  // A press elsewhere closes an open list without choosing. An open list follows its caption
  // when the screen changes size.
  click({400, 300});
  ASSERT_TRUE(dd->isExpanded());
  Canvas::setScreenSize({1024, 768});
  engine.frame(1 / 60.f);
  list->getComponent<RectTransform>()->worldCorners(k);
  EXPECT_NEAR(k[1].y, 285, 1e-3f);
  EXPECT_NEAR(k[1].x, 300, 1e-3f);
  Canvas::setScreenSize({800, 600});
  engine.frame(1 / 60.f);
  click({50, 550});
  EXPECT_FALSE(dd->isExpanded());
  EXPECT_EQ(dd->value(), 1);

  // Near the bottom of the screen the list opens upwards; refilled options rebuild it.
  o->getComponent<RectTransform>()->anchoredPosition = {400, 40};
  dd->clearOptions();
  dd->addOptions({"Fastest", "Good", "Fantastic"});
  EXPECT_EQ(dd->captionText->text, "Fastest");
  click({400, 40});
  ASSERT_TRUE(dd->isExpanded());
  dd->listObject()->getComponent<RectTransform>()->worldCorners(k);
  EXPECT_NEAR(k[0].y, 55, 1e-3f);
  EXPECT_NEAR(k[1].y, 145, 1e-3f);
  Text* entry = dd->listObject()->child(2)->getComponentInChildren<Text>();
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text, "Fantastic");
  dd->interactable = false;
  dd->hide();
  click({400, 40});
  EXPECT_FALSE(dd->isExpanded());
}

TEST_F(FormsFixture, InputFieldTakesTypedTextWhileFocusedAndReportsTheEndOfTheEdit) {
  GameObject* o = element("inputText", {400, 300}, {300, 30});
  auto* field = o->addComponent<InputField>();
  field->textComponent = label(o);
  GameObject* hint = scene->createObject("Placeholder", o);
  field->placeholder = hint;
  engine.frame(1 / 60.f);  // start
  std::vector<std::string> changes, ends;
  field->onValueChanged.addListener(
      [&](const OperationArg& a) { changes.push_back(a.asString()); });
  field->onEndEdit.addListener([&](const OperationArg& a) { ends.push_back(a.asString()); });
  EXPECT_TRUE(hint->activeSelf());

  // Typing before focus does nothing; a click focuses and hides the placeholder.
  EventSystem& es = ui.eventSystem();
  es.typeText("ignored");
  EXPECT_EQ(field->text(), "");
  click({400, 300});
  ASSERT_TRUE(field->isFocused());
  EXPECT_FALSE(hint->activeSelf());
  es.typeText("http://exa");
  es.typeText("mple.cöm\b\bom");
  EXPECT_EQ(field->text(), "http://example.com");
  EXPECT_EQ(changes, (std::vector<std::string>{"http://exa", "http://example.com"}));
  EXPECT_EQ(field->textComponent->text.rfind("http://example.com", 0), 0u);  // plus the caret
  EXPECT_TRUE(ends.empty());

  // Return ends the edit once with the final text.
  es.typeText("/x\n");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"http://example.com/x"}));
  EXPECT_EQ(field->textComponent->text, "http://example.com/x");

  // Pressing elsewhere also ends an edit; limits and content types filter what is typed.
  click({400, 300});
  field->characterLimit = 4;
  field->contentType = static_cast<int>(InputContentType::IntegerNumber);
  field->setText("");
  es.typeText("-12a3.45");
  EXPECT_EQ(field->text(), "-123");
  click({50, 50});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends.back(), "-123");
  EXPECT_EQ(ends.size(), 2u);
  field->setText("");
  engine.frame(1 / 60.f);
  EXPECT_TRUE(hint->activeSelf());
}

TEST_F(FormsFixture, PointerOverInterfaceCountsPresentPointersOnly) {
  element("Panel", {100, 100}, {100, 100});
  EventSystem& es = ui.eventSystem();
  EXPECT_FALSE(EventSystem::isPointerOverUi(0));
  es.pointerDown(3, {100, 100});
  EXPECT_TRUE(es.isPointerOverGameObject(3));
  EXPECT_TRUE(EventSystem::isPointerOverUi());
  EXPECT_FALSE(es.isPointerOverGameObject(4));
  es.pointerUp(3, {100, 100});
  EXPECT_FALSE(es.isPointerOverGameObject(3));  // a lifted finger is over nothing
  es.pointerMove(0, {110, 90});                 // a hovering mouse is
  EXPECT_TRUE(es.isPointerOverGameObject(0));
  es.pointerMove(0, {400, 400});
  EXPECT_FALSE(es.isPointerOverGameObject(-1));
  // A world-space canvas never takes screen pointers.
  canvas->getComponent<Canvas>()->renderMode = static_cast<int>(CanvasRenderMode::WorldSpace);
  es.pointerMove(0, {100, 100});
  EXPECT_FALSE(es.isPointerOverGameObject(0));
}

class GlWorldCanvasTest : public test::GlFixture {};

TEST_F(GlWorldCanvasTest, WorldCanvasDrawsInItsObjectsPlaneInsideTheScene) {
  registerRenderTypes();
  registerUiTypes();
  Engine engine;
  UiModule ui;
  RenderModule render(*renderer_, window_.get());
  engine.addModule(&ui);
  engine.addModule(&render);
  Scene& s = engine.newScene("T");
  GameObject* camObj = s.createObject("Cam");
  camObj->setTag(Camera::kMainCameraTag);
  Camera* cam = camObj->addComponent<Camera>();
  cam->clearFlags = static_cast<int>(ClearFlags::SolidColor);
  cam->backgroundColor = Color::black;
  camObj->transform().setPosition({0, 0, -4});

  // A 200 × 100 unit canvas scaled to 2 × 1 m, turned 30 degrees about y, at the origin.
  GameObject* c = s.createObject("Dashboard");
  c->transform().setLocalScale(Vec3(0.01f));
  c->transform().setEulerAngles({0, 30, 0});
  auto* crt = c->addComponent<RectTransform>();
  crt->sizeDelta = {200, 100};
  Canvas* canvas = c->addComponent<Canvas>();
  canvas->renderMode = static_cast<int>(CanvasRenderMode::WorldSpace);
  canvas->dynamicPixelsPerUnit = 4;
  GameObject* panel = s.createObject("Panel", c);
  auto* prt = panel->addComponent<RectTransform>();
  prt->anchorMin = {0, 0};
  prt->anchorMax = {1, 1};
  prt->sizeDelta = {0, 0};
  panel->addComponent<Image>()->color = Color::red;
  GameObject* gear = s.createObject("gearText", panel);
  auto* grt = gear->addComponent<RectTransform>();
  grt->anchorMin = {0, 0};
  grt->anchorMax = {0.5f, 1};
  grt->sizeDelta = {0, 0};
  Text* text = gear->addComponent<Text>();
  text->text = "N";
  text->fontSize = 50;
  text->alignment = static_cast<int>(TextAnchor::MiddleCenter);
  text->color = Color::white;

  engine.frame(1 / 60.f);
  const Mesh* m = ui.worldCanvasMesh(canvas);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->subMeshCount(), 2);  // the panel, then the glyph atlas
  // The mesh spans the canvas rectangle in local units (pivot in the middle).
  EXPECT_NEAR(m->bounds().extents.x, 100.0f, 1e-3f);
  EXPECT_NEAR(m->bounds().extents.y, 50.0f, 1e-3f);

  PixelImage img;
  renderer_->readPixels(nullptr, img);
  test::keepPicture(img, "world_canvas");
  auto at = [&](Vec3 local) {
    Vec3 sp = cam->worldToScreenPoint(c->transform().transformPoint(local));
    return img.at(static_cast<int>(sp.x), img.height - 1 - static_cast<int>(sp.y));
  };
  EXPECT_EQ(at({60, 0, 0}), (Color32{255, 0, 0, 255}));  // the right half: panel only
  EXPECT_EQ(at({130, 0, 0}), (Color32{0, 0, 0, 255}));   // beyond the canvas
  // The letter is white on the left half.
  int white = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width / 2; ++x) white += img.at(x, y).g > 200 ? 1 : 0;
  EXPECT_GT(white, 10);
  engine.removeModule(&render);
  engine.removeModule(&ui);
}

TEST_F(GlWorldCanvasTest, OpenDropdownListDrawsOverTheScreenCanvas) {
  registerRenderTypes();
  registerUiTypes();
  Engine engine;
  UiModule ui;
  RenderModule render(*renderer_, window_.get());
  engine.addModule(&ui);
  engine.addModule(&render);
  Scene& s = engine.newScene("T");
  GameObject* camObj = s.createObject("Cam");
  Camera* cam = camObj->addComponent<Camera>();
  cam->clearFlags = static_cast<int>(ClearFlags::SolidColor);
  cam->backgroundColor = {0.1f, 0.1f, 0.3f, 1};
  GameObject* c = s.createObject("Canvas");
  c->addComponent<RectTransform>();
  c->addComponent<Canvas>();
  // The fixture's window is 160 × 120 pixels.
  GameObject* o = s.createObject("Qualidades", c);
  auto* rt = o->addComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->anchoredPosition = {60, 100};
  rt->sizeDelta = {100, 20};
  o->addComponent<Image>()->color = {0.9f, 0.9f, 0.9f, 1};
  auto* dd = o->addComponent<Dropdown>();
  GameObject* cap = s.createObject("Label", o);
  auto* crt = cap->addComponent<RectTransform>();
  crt->anchorMin = {0, 0};
  crt->anchorMax = {1, 1};
  crt->sizeDelta = {-8, 0};
  Text* caption = cap->addComponent<Text>();
  caption->color = Color::black;
  caption->fontSize = 12;
  caption->alignment = static_cast<int>(TextAnchor::MiddleLeft);
  dd->captionText = caption;
  dd->itemHeight = 18;
  dd->itemFontSize = 12;
  dd->addOptions({"Fastest", "Good", "Fantastic"});
  dd->setValue(1);
  ui.eventSystem().pointerDown(0, {60, 100});
  ui.eventSystem().pointerUp(0, {60, 100});
  ASSERT_TRUE(dd->isExpanded());
  ui.eventSystem().pointerMove(0, {60, 54});  // hovering the third entry
  engine.frame(1 / 60.f);
  PixelImage img;
  renderer_->readPixels(nullptr, img);
  test::keepPicture(img, "dropdown_open");
  // Entries: white, the chosen and the hovered one highlighted; text dark on them.
  auto px = [&](int x, int y) { return img.at(x, img.height - 1 - y); };
  Color32 chosen = px(100, 90 - 27), plain = px(100, 90 - 9), hovered = px(100, 90 - 45);
  EXPECT_EQ(plain, (Color32{255, 255, 255, 255}));
  EXPECT_EQ(chosen, Color32::fromColor(dd->itemHighlightColor));
  EXPECT_EQ(hovered, Color32::fromColor(dd->itemHighlightColor));
  int dark = 0;
  for (int x = 10; x < 110; ++x)
    for (int y = 82; y < 90; ++y) dark += px(x, y).r < 128 ? 1 : 0;
  EXPECT_GT(dark, 5);  // "Fastest" is written in the first entry
  engine.removeModule(&render);
  engine.removeModule(&ui);
}

}  // namespace
}  // namespace eng
