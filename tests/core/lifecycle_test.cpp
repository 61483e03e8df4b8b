// Callback order of the frame loop and of activation, destruction and scene loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "tests/core/test_components.h"

using coretest::journal;
using coretest::Recorder;
using eng::Engine;
using eng::GameObject;

namespace {

// Runs a real engine frame by frame and checks which callbacks its components get and in what
// order. Recorder components append entries such as "A.awake" to one shared journal, and the tests
// compare that journal, or counts and positions in it, with what they expect. Objects come from
// make or from scene JSON given to SceneLoader; engine.frame or engine.runFor then moves time on.
// Each test has its own engine and scene, but the journal lives outside the fixture, so SetUp
// empties it. Tests also clear it midway when entries from setting up would hide the part under
// test.
class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    coretest::registerTestComponents();
    journal().clear();
  }
  Engine engine;
  // Must stay below engine: members are initialised in declaration order, and this one calls
  // engine.
  eng::Scene& scene = engine.newScene("Test");

  // The Recorder is added at once, so creating an object can already write to the journal. Tests
  // that compare the whole journal after using make clear it first.
  GameObject* make(const std::string& name, GameObject* parent = nullptr) {
    auto* o = scene.createObject(name, parent);
    o->addComponent<Recorder>();
    return o;
  }
  // Gives the position of the first match. A missing entry gives SIZE_MAX, which is above every
  // real position, so an EXPECT_LT fails when the entry expected first never ran.
  static size_t indexOf(const std::string& entry) {
    auto it = std::find(journal().begin(), journal().end(), entry);
    return it == journal().end() ? SIZE_MAX : static_cast<size_t>(it - journal().begin());
  }
  static int countOf(const std::string& entry) {
    return static_cast<int>(std::count(journal().begin(), journal().end(), entry));
  }
};

TEST_F(Lifecycle, LoadedSceneCreatesAndEnablesAllBeforeAnyStartAndStartsAllBeforeAnyUpdate) {
  // Loading goes depth first: each component gets awake and enable as a pair, A1 follows its
  // parent A, and B comes after A's whole subtree. No start may show up before a frame runs.
  eng::SceneLoader::loadString(scene, R"({"objects": [
      {"name": "A", "components": [{"type": "Recorder"}],
       "children": [{"name": "A1", "components": [{"type": "Recorder"}]}]},
      {"name": "B", "components": [{"type": "Recorder"}, {"type": "Recorder", "label": "B2"}]}]})",
                               "order.json");
  std::vector<std::string> expectedLoad = {"A.awake", "A.enable", "A1.awake", "A1.enable",
                                           "B.awake", "B.enable", "B2.awake", "B2.enable"};
  EXPECT_EQ(journal(), expectedLoad);
  engine.frame(1 / 60.0f);
  // Skips the eight load entries, two for each of the four Recorders. What remains comes from one
  // frame of 1/60 s, which is shorter than the 0.02 s fixed step, so no fixed entries are
  // expected.
  std::vector<std::string> firstFrame(journal().begin() + 8, journal().end());
  std::vector<std::string> expected = {"A.start",  "A1.start",  "B.start",  "B2.start",
                                       "A.update", "A1.update", "B.update", "B2.update",
                                       "A.late",   "A1.late",   "B.late",   "B2.late"};
  EXPECT_EQ(firstFrame, expected);
}

TEST_F(Lifecycle, FixedStepsRunBeforeUpdateAndTheirCountFollowsScaledTime) {
  GameObject* a = make("A");
  engine.frame(0.05f);  // 2 steps of 0.02 s, 0.01 s carried over
  auto* r = a->getComponent<Recorder>();
  EXPECT_EQ(r->fixedUpdates, 2);
  EXPECT_LT(indexOf("A.fixed"), indexOf("A.update"));
  // At scale 0 the frame adds no scaled time, so the 0.01 s carried over stays as it is for the
  // last step below. The scale is set through a static function, not on this engine, and goes back
  // to 1 before that step.
  eng::Time::setTimeScale(0);
  engine.frame(0.05f);
  EXPECT_EQ(r->fixedUpdates, 2) << "physics freezes at time scale 0";
  EXPECT_EQ(r->updates, 2) << "per-frame callbacks still run";
  eng::Time::setTimeScale(1);
  engine.frame(0.01f);  // 0.01 carried + 0.01 = one step
  EXPECT_EQ(r->fixedUpdates, 3);
}

TEST_F(Lifecycle, InstantiationRunsCreationAndEnableBeforeItReturns) {
  GameObject* original = make("Proto");
  // Drops the entries of the original, which has the same name as the copy, so that the two
  // entries checked below can come from the copy alone.
  journal().clear();
  GameObject* copy = eng::instantiate(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Proto") << "a copy keeps the original's name";
  EXPECT_EQ(journal(), (std::vector<std::string>{"Proto.awake", "Proto.enable"}));
}

TEST_F(Lifecycle, DeactivatedBeforeCreationRunsNoFurtherCallbacks) {
  // The first component deactivates the object in its creation callback: the second one
  // never runs its creation callback, and nothing starts.
  eng::SceneLoader::loadString(scene, R"({"objects": [
      {"name": "X", "components": [{"type": "Recorder", "label": "X1", "deactivateSelfIn": "awake"},
                                   {"type": "Recorder", "label": "X2"}]}]})",
                               "self.json");
  // The frame gives a wrongly queued start or update the chance to show. No X1.disable is expected
  // either, because X1 never got as far as enable.
  engine.frame(1 / 60.0f);
  EXPECT_EQ(journal(), (std::vector<std::string>{"X1.awake"}));
}

TEST_F(Lifecycle, SelfDeactivationInEnableRunsDisableAndNeverStarts) {
  eng::SceneLoader::loadString(scene, R"({"objects": [
      {"name": "V", "components": [{"type": "Recorder", "deactivateSelfIn": "enable"}]}]})",
                               "self.json");
  // Unlike deactivation in awake, enable has already run here, so it is matched by one disable.
  // Several frames pass to show that start does not come later.
  engine.runFor(0.1f);
  EXPECT_EQ(journal(), (std::vector<std::string>{"V.awake", "V.enable", "V.disable"}));
}

TEST_F(Lifecycle, ComponentsDisabledBeforeTheirFirstFrameStartOnceWhenEnabledLater) {
  GameObject* a = make("A");
  GameObject* b = make("B");
  // Two ways to be off before the first frame: A has its component switched off, B its whole
  // object. Both must hold start back, not lose it.
  a->getComponent<Recorder>()->setEnabled(false);
  b->setActive(false);
  engine.runFor(0.1f);
  EXPECT_EQ(countOf("A.start"), 0);
  EXPECT_EQ(countOf("B.start"), 0);
  a->getComponent<Recorder>()->setEnabled(true);
  b->setActive(true);
  engine.runFor(0.1f);
  EXPECT_EQ(countOf("A.start"), 1);
  EXPECT_EQ(countOf("B.start"), 1);
  EXPECT_LT(indexOf("A.start"), indexOf("A.update"));
  // Switching off and on again after start has run must not bring a second start.
  a->getComponent<Recorder>()->setEnabled(false);
  a->getComponent<Recorder>()->setEnabled(true);
  engine.runFor(0.1f);
  EXPECT_EQ(countOf("A.start"), 1);
}

TEST_F(Lifecycle, SelfDeactivationInStartStopsUpdates) {
  eng::SceneLoader::loadString(scene, R"({"objects": [
      {"name": "S", "components": [{"type": "Recorder", "deactivateSelfIn": "start"}]}]})",
                               "self.json");
  // All starts of a frame come before its updates, so an object that deactivates itself in start
  // misses even the update of that same frame.
  engine.runFor(0.1f);
  EXPECT_EQ(countOf("S.update"), 0);
  EXPECT_EQ(countOf("S.disable"), 1);
}

TEST_F(Lifecycle, EnableAndDisableRunInsideSetActiveAndRepeatedActivationDoesNothing) {
  GameObject* a = make("A");
  GameObject* child = make("C", a);
  // Lets both objects start before the journal is cleared. Otherwise their first start would fall
  // into the later frame and break the zero count at the end.
  engine.frame(1 / 60.0f);
  journal().clear();
  a->setActive(false);
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.disable", "C.disable"}));
  // The child is inactive through its parent, yet its own flag is untouched. That is why
  // activating the parent alone brings it back.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  journal().clear();
  a->setActive(true);
  // The exact comparison below would show a second pair of enable entries if this repeated call
  // did anything.
  a->setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.enable", "C.enable"}));
  engine.frame(1 / 60.0f);
  EXPECT_EQ(countOf("A.start"), 0) << "start runs once per component lifetime";
  EXPECT_EQ(countOf("A.awake"), 0);
}

TEST_F(Lifecycle, DestructionIsDeferredAndHandlesThenReadUnset) {
  GameObject* a = make("A");
  make("Child", a);
  eng::Handle<GameObject> handle(a);
  eng::Handle<Recorder> rec(a->getComponent<Recorder>());
  engine.frame(1 / 60.0f);
  journal().clear();
  // Called between frames, so the object still goes through the whole next frame and is removed at
  // its end, together with its child and its components.
  eng::destroy(a);
  EXPECT_TRUE(handle) << "still there until the end of the frame";
  engine.frame(1 / 60.0f);
  EXPECT_FALSE(handle);
  EXPECT_FALSE(rec);
  EXPECT_EQ(countOf("A.update"), 1) << "the frame in which it was destroyed still updated it";
  EXPECT_LT(indexOf("A.disable"), indexOf("A.destroy"));
  EXPECT_EQ(countOf("Child.destroy"), 1);
  EXPECT_EQ(scene.find("A"), nullptr);
}

TEST_F(Lifecycle, DelayedDestroyWaitsForGameTime) {
  GameObject* a = make("A");
  eng::Handle<GameObject> h(a);
  eng::destroy(a, 0.5f);
  // The checks sit at 0.4 s and 0.6 s, about six frames either side of the 0.5 s delay, so
  // rounding to whole frames cannot change the result.
  engine.runFor(0.4f);
  EXPECT_TRUE(h);
  engine.runFor(0.2f);
  EXPECT_FALSE(h);
}

TEST_F(Lifecycle, SceneLoadTakesEffectAfterTheFrameAndKeepAliveObjectsContinue) {
  GameObject* keep = make("Keeper");
  keep->setKeepAlive(true);
  make("Gone");
  engine.frame(1 / 60.0f);
  journal().clear();
  eng::Handle<GameObject> keepHandle(keep);
  // A request made during a frame waits for the frame's end.
  class Requester : public eng::Component {
    ENG_COMPONENT(Requester, eng::Component)
   public:
    std::string path;
    void update() override {
      if (!path.empty()) eng::Engine::instance().loadScene(path);
      // Emptied after the request so that a later update cannot ask for the scene again.
      path.clear();
    }
  };
  // This object is not marked keep-alive, so req must not be used once the frame that loads the
  // new scene has ended.
  auto* req = scene.createObject("Req")->addComponent<Requester>();
  std::string file = std::string(BUS_SOURCE_DIR) + "/tests/core/data/small_scene.json";
  req->path = file;
  engine.frame(1 / 60.0f);
  EXPECT_EQ(engine.activeSceneName(), "small_scene");
  EXPECT_GE(countOf("Gone.update"), 1) << "the rest of the requesting frame still ran";
  EXPECT_EQ(countOf("Gone.destroy"), 1);
  EXPECT_EQ(countOf("Keeper.destroy"), 0);
  ASSERT_TRUE(keepHandle);
  journal().clear();
  engine.frame(1 / 60.0f);
  EXPECT_EQ(countOf("Keeper.update"), 1) << "keep-alive objects run in the new scene";
  EXPECT_EQ(countOf("Loaded.start"), 1);
}

TEST_F(Lifecycle, GuiRunsOncePerFrame) {
  class Gui : public eng::Component {
    ENG_COMPONENT(Gui, eng::Component)
   public:
    int calls = 0;
    void onGui() override { ++calls; }
  };
  auto* g = scene.createObject("G")->addComponent<Gui>();
  engine.runFor(0.5f);
  // runFor advances in frames of 1/60 s, so 0.5 s makes 30 frames with one call each.
  EXPECT_EQ(g->calls, 30);
}

}  // namespace
