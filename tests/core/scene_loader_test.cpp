// Scene files: fields, references, bindings, templates, copies and faults.
#include <gtest/gtest.h>

#include "tests/core/test_components.h"

using coretest::AllFields;
using eng::GameObject;

namespace {

// Loads scenes from JSON text and templates from the test asset folder, then checks the objects,
// field values, references and log messages that result. The loader creates the objects, fills
// their component fields and links "@path" references and event bindings, which may name objects
// that come later in the text. A fault is counted in the result and logged, so many tests check
// errorCount together with the captured log. The asset root and the resource cache are set through
// static calls, so SetUp sets them again for each test.
class Loader : public ::testing::Test {
 protected:
  void SetUp() override {
    coretest::registerTestComponents();
    eng::Resources::setAssetRoot(std::string(BUS_SOURCE_DIR) + "/tests/core/data/assets");
    // Keeps a test from depending on templates that an earlier one has loaded.
    eng::Resources::clearCache();
  }
  eng::Engine engine;
  eng::Scene& scene = engine.newScene("Test");
  eng::LogCapture log;
};

TEST_F(Loader, ReadsEveryKindOfFieldAndKeepsDefaultsForTheRest) {
  // Leaves some fields out on purpose: count and text must keep their defaults, and the first
  // entry of inners, which gives just a value, keeps its default list {1, 2}. The second entry
  // names an empty list, and that does replace the default.
  auto r = eng::SceneLoader::loadString(scene, R"({"objects": [
    {"name": "Bus", "tag": "Player", "layer": 3, "static": true, "position": [1, 2, 3],
     "rotation": [0, 90, 0],
     "components": [{"type": "AllFields", "flag": true, "speed": 4.5, "offset": [1, 0, -1],
                     "tint": "#ff000080", "curve": [[0, 0, 0], [1, 10, 0]], "mode": 2,
                     "_inner": {"value": 7, "list": [5, 6, 7]},
                     "inners": [{"value": 1}, {"list": []}],
                     "target": "@Bus/Door", "recorder": "@Bus/Door#Recorder"}],
     "children": [{"name": "Door", "active": false, "components": [{"type": "Recorder"}]}]}]})",
                                        "fields.json");
  EXPECT_TRUE(r.fileRead);
  EXPECT_EQ(r.errorCount, 0);
  EXPECT_TRUE(log.entries().empty());
  GameObject* bus = scene.findByPath("Bus");
  ASSERT_NE(bus, nullptr);
  auto* f = bus->getComponent<AllFields>();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->flag);
  EXPECT_EQ(f->count, 3);
  EXPECT_FLOAT_EQ(f->speed, 4.5f);
  EXPECT_EQ(f->text, "hello");
  EXPECT_FLOAT_EQ(f->tint.r, 1.0f);
  // The last two hex digits of the colour are alpha: 80 in hex is 128, so 128/255.
  EXPECT_NEAR(f->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_FLOAT_EQ(f->curve.evaluate(1.0f), 10.0f);
  EXPECT_EQ(f->mode, coretest::Mode::Fast);
  EXPECT_FLOAT_EQ(f->_inner.value, 7.0f);
  EXPECT_EQ(f->_inner.list, (std::vector<int>{5, 6, 7}));
  ASSERT_EQ(f->inners.size(), 2u);
  EXPECT_EQ(f->inners[0].list, (std::vector<int>{1, 2}));
  EXPECT_TRUE(f->inners[1].list.empty());
  // Door is inactive and comes after the component that refers to it, so references have to be
  // linked once the objects exist, and activity must not matter.
  EXPECT_EQ(f->target.get(), bus->find("Door"));
  EXPECT_EQ(f->recorder.get(), bus->find("Door")->getComponent<coretest::Recorder>());
  EXPECT_EQ(bus->tag(), "Player");
  EXPECT_EQ(bus->layer(), 3);
  EXPECT_TRUE(bus->isStatic());
  // The static mark stays on the object that has it. A child sees it through isStaticInHierarchy,
  // not through its own flag.
  EXPECT_FALSE(bus->find("Door")->isStatic());
  EXPECT_TRUE(bus->find("Door")->isStaticInHierarchy());
  EXPECT_TRUE(eng::instantiate(bus)->isStatic()) << "a copy keeps the mark";
  // A turn of 90 degrees about y takes forward from +z to +x.
  EXPECT_NEAR(bus->transform().forward().x, 1.0f, 1e-5);
}

// Each fault gives exactly one message naming the file, the object path and the field, and
// the rest of the scene still loads.
TEST_F(Loader, EachFaultGivesOneMessageAndTheRestLoads) {
  // Each case puts one faulty component into the same scene. The kinds differ: an unknown type or
  // field, a wrong JSON type at the top or in a nested field, a number outside the allowed set (1
  // when 0 and 2 are valid), a number that is no integer, and references whose object or component
  // does not exist.
  struct Case {
    const char* component;
    const char* expected;
  } cases[] = {
      {R"({"type": "NoSuchThing"})",
       R"(Scene file "faults.json": object "Root/Item": field "NoSuchThing": unknown component type "NoSuchThing")"},
      {R"({"type": "AllFields", "colour": 3})",
       R"(Scene file "faults.json": object "Root/Item": field "AllFields.colour": unknown field)"},
      {R"({"type": "AllFields", "speed": "fast"})",
       R"(Scene file "faults.json": object "Root/Item": field "AllFields.speed": expected a finite number, got a string; the default is kept)"},
      {R"({"type": "AllFields", "_inner": {"value": [1]}})",
       R"(Scene file "faults.json": object "Root/Item": field "AllFields._inner.value": expected a finite number, got an array; the default is kept)"},
      {R"({"type": "AllFields", "mode": 1})",
       R"(Scene file "faults.json": object "Root/Item": field "AllFields.mode": expected one of 0, 2, got 1; the default is kept)"},
      {R"({"type": "AllFields", "count": 1e300})",
       R"(Scene file "faults.json": object "Root/Item": field "AllFields.count": expected an integer, got a number; the default is kept)"},
      {R"({"type": "AllFields", "target": "@Root/Missing"})",
       R"(Scene file "faults.json": object "Root/Item": field "AllFields.target": reference "@Root/Missing" names no object)"},
      {R"({"type": "AllFields", "recorder": "@Root#AllFields"})",
       R"(Scene file "faults.json": object "Root/Item": field "AllFields.recorder": reference "@Root#AllFields": the object has no component "AllFields")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    // A new scene for each case, so that the objects found below cannot be left over from the case
    // before.
    eng::Scene& s = engine.newScene("Faults");
    log.clear();
    // The fault comes first in Item. The Recorder after it in the same object and the sibling Next
    // show that loading goes on at both levels.
    std::string text = std::string(R"({"objects": [{"name": "Root", "children": [
        {"name": "Item", "components": [)") +
                       c.component + R"(, {"type": "Recorder"}]},
        {"name": "Next", "components": [{"type": "AllFields", "count": 5}]}]}]})";
    auto r = eng::SceneLoader::loadString(s, text, "faults.json");
    EXPECT_EQ(r.errorCount, 1);
    ASSERT_EQ(log.entries().size(), 1u);
    // Compares the whole text, so any change to the loader's wording has to be made here too.
    EXPECT_EQ(log.entries()[0].message, c.expected);
    ASSERT_NE(s.findByPath("Root/Next"), nullptr);
    // Checks for 5, not the default 3, which shows that Next's fields were read and the object was
    // not merely created.
    EXPECT_EQ(s.findByPath("Root/Next")->getComponent<AllFields>()->count, 5);
    EXPECT_NE(s.findByPath("Root/Item")->getComponent<coretest::Recorder>(), nullptr);
  }
}

TEST_F(Loader, ASyntaxErrorNamesTheFileAndPositionAndLoadsNothing) {
  // The comma before the closing brace on the second line is not valid JSON.
  auto r = eng::SceneLoader::loadString(scene, "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
                                        "broken.json");
  EXPECT_FALSE(r.fileRead);
  ASSERT_EQ(log.entries().size(), 1u);
  // rfind with position 0 tests for a prefix, so the parser's own details after the line number
  // are left open.
  EXPECT_EQ(log.entries()[0].message.rfind("Scene file \"broken.json\": syntax error at line 2", 0),
            0u)
      << log.entries()[0].message;
  // The text is parsed before objects are made, so a broken file leaves the scene empty.
  EXPECT_EQ(scene.rootCount(), 0u);
}

TEST_F(Loader, BindingsCallNamedOperationsWithTheirArgument) {
  eng::SceneLoader::loadString(scene, R"({"objects": [
    {"name": "Button", "components": [{"type": "AllFields", "onClick": [
       {"target": "@Menu", "component": "AllFields", "operation": "SetText", "arg": "CENA1"},
       {"target": "@Menu", "component": "AllFields", "operation": "Go", "arg": "@Button"}]}]},
    {"name": "Menu", "components": [{"type": "AllFields"}]}]})",
                               "bind.json");
  // The streamed part is evaluated only if the assertion fails, and then the log has a first entry
  // to show.
  ASSERT_TRUE(log.entries().empty()) << log.entries()[0].message;
  auto* button = scene.findByPath("Button")->getComponent<AllFields>();
  auto* menu = scene.findByPath("Menu")->getComponent<AllFields>();
  button->onClick.invoke();
  // Bindings run in the order they are written. Go comes second and overwrites what SetText left
  // in lastCall, and its "@Button" argument arrives as the object.
  EXPECT_EQ(menu->lastCall, "Go:Button");
  // Replacing the event drops the authored bindings.
  int calls = 0;
  button->onClick.replaceWith([&] { ++calls; });
  // Cleared because the text from the first invoke would otherwise look like another call to the
  // menu.
  menu->lastCall.clear();
  button->onClick.invoke();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(menu->lastCall.empty());
}

TEST_F(Loader, TemplatesInstantiateWithTheirOwnReferencesAndSceneOverrides) {
  // The scene's AllFields entry is merged into the one from the template, not added beside it: a
  // single component ends up with count 9 from the template and speed 8 from here.
  auto r = eng::SceneLoader::loadString(scene, R"({"objects": [
    {"template": "Templates/Point", "name": "P1", "position": [5, 0, 0],
     "components": [{"type": "AllFields", "speed": 8}]}]})",
                                        "tmpl.json");
  EXPECT_EQ(r.errorCount, 0) << (log.entries().empty() ? "" : log.entries()[0].message);
  GameObject* p1 = scene.findByPath("P1");
  ASSERT_NE(p1, nullptr);
  auto* f = p1->getComponent<AllFields>();
  EXPECT_EQ(f->count, 9) << "from the template";
  EXPECT_FLOAT_EQ(f->speed, 8.0f) << "from the scene's override";
  EXPECT_EQ(f->target.get(), p1->find("Marker")) << "template paths start at its root";
  EXPECT_EQ(p1->tag(), "SpawnAI");

  // Made from code, the copy keeps the template's own name, Point. P1 was the name given by the
  // scene entry.
  GameObject* p2 = eng::instantiate("Templates/Point");
  ASSERT_NE(p2, nullptr);
  EXPECT_EQ(p2->name(), "Point");
  EXPECT_EQ(p2->getComponent<AllFields>()->target.get(), p2->find("Marker"));
  // An unknown template gives null and a log message that names it, so callers have to check the
  // result.
  EXPECT_EQ(eng::instantiate("Templates/Missing"), nullptr);
  EXPECT_TRUE(log.containsSubstring("Templates/Missing"));
}

TEST_F(Loader, CopiesPointInsideReferencesAtTheCopyAndKeepOutsideOnes) {
  GameObject* outside = scene.createObject("Outside");
  GameObject* proto = scene.createObject("Proto");
  GameObject* child = scene.createObject("Child", proto);
  child->addComponent<coretest::Recorder>();
  auto* f = proto->addComponent<AllFields>();
  // These two references point inside the tree that is copied, one at an object and one at a
  // component. The child's own target, set further down, points outside it.
  f->target = child;
  f->recorder = child->getComponent<coretest::Recorder>();
  f->speed = 11;
  auto* g = child->addComponent<AllFields>();
  g->target = outside;
  GameObject* copy = eng::instantiate(proto);
  ASSERT_NE(copy, nullptr);
  auto* cf = copy->getComponent<AllFields>();
  EXPECT_FLOAT_EQ(cf->speed, 11.0f);
  // Inside references are moved to the matching parts of the copy. If they kept their old values,
  // the copy would act on the original's child.
  EXPECT_EQ(cf->target.get(), copy->find("Child"));
  EXPECT_EQ(cf->recorder.get(), copy->find("Child")->getComponent<coretest::Recorder>());
  // An outside object has no counterpart in the copy, so this reference still names the original
  // target.
  EXPECT_EQ(copy->find("Child")->getComponent<AllFields>()->target.get(), outside);
}

TEST_F(Loader, AnInactiveTemplateObjectGivesAnInactiveCopy) {
  GameObject* hidden = scene.createObject("Hidden");
  hidden->addComponent<coretest::Recorder>();
  hidden->setActive(false);
  // The original was active when it got its Recorder, so its own entries have to go before the
  // copy is made.
  coretest::journal().clear();
  GameObject* copy = eng::instantiate(hidden);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_TRUE(coretest::journal().empty());
  copy->setActive(true);
  // awake is held back while the copy is inactive and runs, followed by enable, inside the first
  // setActive(true).
  EXPECT_EQ(coretest::journal(), (std::vector<std::string>{"Hidden.awake", "Hidden.enable"}));
}

TEST_F(Loader, DumpListsFieldsAsJson) {
  GameObject* o = scene.createObject("Dumped");
  o->addComponent<AllFields>()->count = 42;
  std::string text = eng::SceneLoader::dump(*o);
  // The space after the colon is part of the match, so this check also depends on the indented
  // form of the dump.
  EXPECT_NE(text.find("\"count\": 42"), std::string::npos) << text;
  EXPECT_NE(text.find("\"type\": \"AllFields\""), std::string::npos);
}

TEST_F(Loader, LoadingByNameUsesTheScenesFolder) {
  // A bare name without folder or extension is enough. The load also happens within the call,
  // unlike loadScene, which waits for the end of the frame.
  EXPECT_TRUE(engine.loadSceneNow("Empty"));
  EXPECT_EQ(engine.activeSceneName(), "Empty");
  EXPECT_FALSE(engine.loadSceneNow("DoesNotExist"));
  EXPECT_EQ(engine.activeSceneName(), "Empty") << "a failed load keeps the current scene";
}

}  // namespace

namespace {

// A template instance may override the template's arrays of references and its event lists
// with more, fewer or no entries: every reference and binding ends up pointing at what the
// instance names (the template's entries into the replaced storage are dropped). Paths in a
// scene file start at the scene's roots.
TEST_F(Loader, InstanceOverridesOfReferenceArraysAndBindingsReplaceTheTemplates) {
  // The expected counts depend on the template having one target and one binding of its own: a
  // case that overrides just one of the two lists still expects 1 for the other. The two empty
  // bindings are each an error and are dropped, while null targets are valid and stay as unset
  // entries. The name override is allowed here because it is a keyword only in certain places.
  struct Case {
    const char* override;
    size_t targets;
    size_t bindings;
    int errors;
  } cases[] = {
      {R"("onClick": [{}, {}])", 1, 0, 2},
      {R"("onClick": [{"target": "@T1/Slot", "component": "AllFields", "operation": "Bump"},
                      {"target": "@T1", "component": "AllFields", "operation": "Bump"},
                      {"target": "@T1/Slot", "component": "AllFields", "operation": "Bump"}])",
       1, 3, 0},
      {R"("targets": ["@T1/Slot", "@T1", "@T1/Slot", "@T1", "@T1/Slot", "@T1", "@T1/Slot"])", 7, 1,
       0},
      {R"("targets": [null, null, null], "onClick": [])", 3, 0, 0},
      {R"("targets": [])", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.override);
    eng::Scene& s = engine.newScene("Overrides");
    log.clear();
    // The override text is pasted in as further fields of the AllFields entry, so it must be a
    // list of "key": value pairs without braces around it.
    std::string text = std::string(R"({"objects": [{"template": "Templates/T1", "components": [
        {"type": "AllFields", )") +
                       c.override + "}]}]}";
    auto r = eng::SceneLoader::loadString(s, text, "overrides.json");
    EXPECT_EQ(r.errorCount, c.errors);
    GameObject* root = s.findByPath("T1");
    ASSERT_NE(root, nullptr);
    auto* f = root->getComponent<AllFields>();
    ASSERT_EQ(f->targets.size(), c.targets);
    for (size_t i = 0; i < f->targets.size(); ++i) {
      GameObject* got = f->targets[i].get();
      // In the null case every entry must be unset. Elsewhere even entries name Slot and odd ones
      // the root, so the seven targets alternate from Slot to Slot; the template's single entry,
      // at index 0, is Slot as well.
      if (std::string(c.override).find("null") != std::string::npos)
        EXPECT_EQ(got, nullptr);
      else
        EXPECT_EQ(got, i % 2 == 0 ? root->find("Slot") : root) << "entry " << i;
    }
    ASSERT_EQ(f->onClick.bindings().size(), c.bindings);
    // A binding without a target here would mean that its reference was lost while the list was
    // being replaced.
    for (const auto& b : f->onClick.bindings()) EXPECT_NE(b.target.get(), nullptr);
  }
}

// A template that instances itself, directly or through another, is refused with one message;
// templates that fan out without a cycle stop at the object budget of one load.
TEST_F(Loader, SelfInstancingTemplatesAndRunawayExpansionAreBounded) {
  // message is a part of the expected log text, so the object budget can change without touching
  // the last case.
  struct Case {
    const char* templatePath;
    const char* message;
  } cases[] = {
      {"Templates/SelfTwice", R"(template "Templates/SelfTwice" instances itself)"},
      {"Templates/CycleA", R"(template "Templates/CycleA.json" instances itself)"},
      {"Templates/Fan1", "objects in one load; the rest is skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templatePath);
    eng::Scene& s = engine.newScene("Runaway");
    log.clear();
    std::string text = std::string(R"({"objects": [{"template": ")") + c.templatePath +
                       R"("}, {"name": "After"}]})";
    auto r = eng::SceneLoader::loadString(s, text, "runaway.json");
    // One error for the whole load: neither a cycle nor a spent budget may log again for each
    // object it skips.
    EXPECT_EQ(r.errorCount, 1);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_NE(log.entries()[0].message.find(c.message), std::string::npos)
        << log.entries()[0].message;
    // The upper bound for one load. It matters for the case that fans out; the two cycles are
    // stopped by their own check.
    EXPECT_LE(r.objectCount, 100000);
  }
  // Instantiating a self-instancing template from code is refused the same way.
  log.clear();
  GameObject* copy = eng::instantiate("Templates/SelfTwice");
  // The refusal concerns the nested instance, not the outer one: the caller still gets the root
  // object, without children, and one message is logged.
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->childCount(), 0u);
  EXPECT_EQ(log.entries().size(), 1u);
}

}  // namespace
