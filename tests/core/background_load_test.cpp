// Background scene loads: progress that follows the building of the objects, activation when
// asked, and loads that fail, are replaced or are interrupted by the engine's end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "tests/core/test_components.h"

using coretest::journal;
using eng::AsyncOperation;
using eng::Engine;

namespace {

namespace fs = std::filesystem;

// Ten roots of three children each, every object with a Recorder, and a holder whose reference
// points at the last child written in the file.
std::string townFile(const fs::path& dir, const std::string& name) {
  // The time step is checked after activation to show that the file's settings are applied too.
  std::string text = R"({"settings": {"fixedTimestep": 0.01}, "objects": [)";
  for (int r = 0; r < 10; ++r) {
    text += R"({"name": "Root)" + std::to_string(r) + R"(", "components": [{"type": "Recorder"}],
               "children": [)";
    for (int c = 0; c < 3; ++c) {
      // The child names repeat under every root, so a label such as R9C2 tells the children apart
      // in the journal; the roots are logged under their object names.
      text += R"({"name": "Child)" + std::to_string(c) + R"(", "components": [{"type": "Recorder",
                 "label": "R)" +
              std::to_string(r) + "C" + std::to_string(c) + R"("}]})";
      text += c < 2 ? "," : "";
    }
    // Every root can end with a comma because the holder always follows.
    text += "]},";
  }
  text +=
      R"({"name": "Holder", "components": [{"type": "AllFields", "target": "@Root9/Child2"}]}]})";
  fs::path file = dir / (name + ".json");
  std::ofstream(file) << text;
  return file.string();
}

// Each test starts with an empty journal, which is shared by all Recorders, and a directory named
// after the process and the test, so that runs side by side do not overwrite or delete each
// other's files.
class BackgroundLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    coretest::registerTestComponents();
    journal().clear();
    dir = fs::temp_directory_path() /
          ("background_load_" + std::to_string(getpid()) + "_" +
           std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Frames until the worker has parsed the file and the build has begun (bounded).
  static void frameUntilBuilding(Engine& engine, const AsyncOperation& op) {
    // The sleep gives the worker real time, as the frames alone could pass faster than it parses.
    // A load that fails never shows progress in between, so being done ends the wait as well.
    for (int i = 0; i < 5000 && op.progress() == 0 && !op.isDone(); ++i) {
      engine.frame(1 / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  static bool journalHas(const std::string& what) {
    return std::find(journal().begin(), journal().end(), what) != journal().end();
  }
  fs::path dir;
};

TEST_F(BackgroundLoad, ProgressFollowsTheBuildAndTheSceneActivatesWhenAsked) {
  Engine engine;
  // The Recorder on the loading screen shows later that the old scene keeps updating during the
  // build and is destroyed at activation.
  engine.newScene("Loading").createObject("Screen")->addComponent<coretest::Recorder>();
  engine.sceneBuildBudget.objectsPerFrame = 5;  // 41 objects: nine frames of building
  auto op = engine.loadSceneAsync(townFile(dir, "Town"));
  // Set before the first frame runs, so the load cannot activate while the progress is still being
  // sampled.
  op->allowSceneActivation = false;

  std::vector<float> seen{op->progress()};
  frameUntilBuilding(engine, *op);
  // Twenty frames are more than the build needs, so at the end the flag alone holds the load back.
  for (int i = 0; i < 20 && !op->isDone(); ++i) {
    seen.push_back(op->progress());
    engine.frame(1 / 60.0f);
  }
  seen.push_back(op->progress());
  EXPECT_FALSE(op->isDone()) << "activation waits until it is allowed";
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  // The set drops the repeated 0.9 of the frames in which the finished load waits.
  std::set<float> distinct(seen.begin(), seen.end());
  EXPECT_GE(distinct.size(), 6u) << "0, then one value per frame of building, then 0.9";
  EXPECT_GT(
      std::count_if(distinct.begin(), distinct.end(), [](float p) { return p > 0 && p < 0.9f; }),
      3);
  // Nothing of the new scene has run yet; the loading screen still does.
  EXPECT_FALSE(journalHas("Root0.awake"));
  EXPECT_EQ(engine.activeSceneName(), "Loading");
  EXPECT_TRUE(journalHas("Screen.update"));

  // From here the journal holds just what the activation and the frames after it cause.
  journal().clear();
  op->allowSceneActivation = true;
  engine.frame(1 / 60.0f);
  ASSERT_TRUE(op->isDone());
  EXPECT_TRUE(op->succeeded());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(engine.activeSceneName(), "Town");
  EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.01f);
  EXPECT_TRUE(journalHas("Screen.destroy"));
  // The whole scene was created and enabled at once, in file order, before any start.
  ASSERT_TRUE(journalHas("R9C2.enable"));
  // The last Recorder in the file logs its awake and then its enable as the final two entries, so
  // no start has run in the activation frame.
  EXPECT_EQ(journal()[journal().size() - 2], "R9C2.awake");
  engine.frame(1 / 60.0f);
  auto awake = std::find(journal().begin(), journal().end(), "Root1.awake");
  auto start = std::find(journal().begin(), journal().end(), "Root0.start");
  // Root1 wakes before Root0 starts, which rules out taking each object through awake and start in
  // turn.
  EXPECT_LT(awake, start);
  auto* holder = engine.activeScene()->findByPath("Holder")->getComponent<coretest::AllFields>();
  ASSERT_TRUE(holder->target);
  EXPECT_EQ(holder->target.get(), engine.activeScene()->findByPath("Root9/Child2"))
      << "references reach objects built in later frames";
}

TEST_F(BackgroundLoad, ReplacedOrInterruptedLoadsAreCancelledWithoutRunningAnything) {
  // WhileParsing makes the same call as LoadNow but before any frame has run, so the load is cut
  // before its build begins.
  enum class Cut { LoadNow, LoadDeferred, AnotherAsync, EngineEnds, WhileParsing };
  for (Cut cut :
       {Cut::LoadNow, Cut::LoadDeferred, Cut::AnotherAsync, Cut::EngineEnds, Cut::WhileParsing}) {
    SCOPED_TRACE(static_cast<int>(cut));
    journal().clear();
    std::string town = townFile(dir, "Town");
    std::string other = townFile(dir, "Other");
    // Declared outside the engine's block, so the operation can still be questioned after the
    // engine is gone.
    std::shared_ptr<AsyncOperation> op, next;
    {
      Engine engine;
      engine.newScene("Menu");
      engine.sceneBuildBudget.objectsPerFrame = 5;
      op = engine.loadSceneAsync(town);
      op->allowSceneActivation = false;
      if (cut != Cut::WhileParsing) {
        frameUntilBuilding(engine, *op);
        // One more frame brings the build well into the 41 objects but, at five a frame, not to
        // the end, so the cut falls in the middle.
        engine.frame(1 / 60.0f);
        ASSERT_GT(op->progress(), 0.0f);
        ASSERT_LT(op->progress(), 0.9f);
      }
      switch (cut) {
        case Cut::LoadNow:
        case Cut::WhileParsing:
          ASSERT_TRUE(engine.loadSceneNow(other));
          break;
        case Cut::LoadDeferred:
          // This load takes effect in the next frame, so the frame must run before the checks.
          engine.loadScene(other);
          engine.frame(1 / 60.0f);
          break;
        case Cut::AnotherAsync:
          // The new load keeps its default permission to activate, so it takes over by itself once
          // built, while the first one stays forbidden.
          next = engine.loadSceneAsync(other);
          frameUntilBuilding(engine, *next);
          for (int i = 0; i < 20 && !next->isDone(); ++i) engine.frame(1 / 60.0f);
          EXPECT_TRUE(next->succeeded());
          break;
        case Cut::EngineEnds:
          break;
      }
      // With EngineEnds nothing has cut the load yet; the engine's destruction at the end of this
      // block cancels it, as checked below.
      EXPECT_EQ(op->isCancelled(), cut != Cut::EngineEnds);
      std::string expectedScene = cut == Cut::EngineEnds ? "Menu" : "Other";
      EXPECT_EQ(engine.activeSceneName(), expectedScene);
      op->allowSceneActivation = true;  // too late: a cancelled load never activates
      engine.frame(1 / 60.0f);
      EXPECT_EQ(engine.activeSceneName(), expectedScene);
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->isCancelled());
    EXPECT_FALSE(op->succeeded());
    // The cancelled load's objects never ran a callback; "Other" has the same labels, so look
    // for them only where no other scene ran.
    if (cut == Cut::EngineEnds) {
      EXPECT_TRUE(journal().empty());
    }
    // One Root0.awake belongs to the scene that replaced the load; a second would mean that the
    // cancelled scene had run too.
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "Root0.awake"),
              cut == Cut::EngineEnds ? 0 : 1);
  }
}

TEST_F(BackgroundLoad, AFileThatCannotBeReadIsDoneAndTheSceneStays) {
  Engine engine;
  engine.newScene("Menu");
  eng::LogCapture log;
  auto op = engine.loadSceneAsync((dir / "missing.json").string());
  // Waits for done and not for progress, since this load never gets to build anything.
  for (int i = 0; i < 5000 && !op->isDone(); ++i) {
    engine.frame(1 / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->succeeded());
  // A failed load is done without being cancelled, so a caller can tell it from one that was
  // replaced.
  EXPECT_FALSE(op->isCancelled());
  EXPECT_EQ(engine.activeSceneName(), "Menu");
  EXPECT_TRUE(log.containsSubstring("could not be loaded; the current scene stays"));
}

}  // namespace
