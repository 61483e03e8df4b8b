#pragma once
// The engine: owns the active scene, the modules and the frame loop.
//
// One frame: module beginFrame (input, window events) -> main-thread tasks -> start pass ->
// zero or more physics steps (fixed update, then each module's physicsStep: integrate and
// deliver trigger/contact events) -> UI events -> start pass -> update -> sequences ->
// timers -> animation and IK -> late update -> render -> GUI -> present -> end-of-frame
// sequences -> deferred destruction -> pending scene load.
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/engine_module.h"
#include "engine/core/frame_timings.h"
#include "engine/core/scene.h"

namespace eng {

struct ParsedSceneFile;

// A scene load running in the background. The file is read and parsed on a worker thread
// (progress 0), then its objects are built over the following frames within the engine's
// build budget (progress rises to 0.9 with the share of objects built), and the scene waits at
// 0.9 until `allowSceneActivation` is true; activating it gives 1 and done. A load that fails
// (a missing or broken file) is done without a scene change; one that another load replaces
// or that the engine's shutdown interrupts is done and cancelled. Main thread only.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // Done because the scene was activated (not failed, not cancelled).
  bool succeeded() const { return succeeded_; }
  bool isCancelled() const { return cancelled_; }
  bool allowSceneActivation = true;

 private:
  friend class Engine;
  float progress_ = 0;
  bool done_ = false;
  bool succeeded_ = false;
  bool cancelled_ = false;
};

// How much of a background load's building one frame may do: objects per frame and seconds
// per frame (0 = no limit on that count). Objects alone keep headless runs deterministic.
struct SceneBuildBudget {
  int objectsPerFrame = 64;
  double secondsPerFrame = 0;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  // Unloads the scene (disable and destroy callbacks run, modules see sceneUnloading) and
  // forgets the modules. Call it while the modules still live; the destructor calls it too.
  void shutdown();
  Engine& operator=(const Engine&) = delete;

  static Engine& instance();
  static bool hasInstance();

  // Modules are not owned; they must outlive the engine's use of them. Order matters.
  void addModule(EngineModule* module);
  void removeModule(EngineModule* module);
  const std::vector<EngineModule*>& modules() const { return modules_; }

  Scene* activeScene() const { return scene_.get(); }
  // Replaces the active scene at once with an empty one (tests, tools).
  Scene& newScene(const std::string& name);
  // Loads a scene by name ("CENA1" -> assets/scenes/CENA1.json) or file path, at once.
  bool loadSceneNow(const std::string& nameOrPath);
  // Requests a load that takes effect after the current frame.
  void loadScene(const std::string& nameOrPath);
  // Starts a background load; a background load already running is cancelled (replaced).
  // Immediate and deferred loads cancel a background load too.
  std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& nameOrPath);
  SceneBuildBudget sceneBuildBudget;
  // A background load's first frame waits for its parse to finish. Headless runs set it: their
  // game time runs far ahead of the wall clock, and a run must not depend on how fast the
  // machine parses (the building over frames, and so the progress shown, stays the same).
  bool waitForBackgroundParse = false;
  void reloadActiveScene();
  const std::string& activeSceneName() const;
  static std::string scenePath(const std::string& nameOrPath);

  // Runs one frame of `unscaledDeltaTime` seconds.
  void frame(float unscaledDeltaTime);
  // Where the last frame's wall time went; a module's own share (all its hooks) by module.
  const FrameTimings& lastFrameTimings() const { return timings_; }
  // Whether frames time their parts (on by default). A headless run that reports nothing
  // turns it off: at thousands of frames a second the clock reads, a hundred or more per
  // frame, cost a sizeable share of the run. Off, the timings read zero.
  bool measureFrames = true;
  double moduleMilliseconds(const EngineModule* module) const;
  // Runs frames of fixed length until `seconds` of unscaled time have passed.
  void runFor(float seconds, float frameTime = 1.0f / 60.0f);

  // Work handed over from other threads (ad callbacks), run at the start of the next frame.
  void post(std::function<void()> task);

  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  void setPaused(bool paused);

  // Called once per fixed step after the physics modules (telemetry rows).
  std::function<void()> afterFixedStep;

 private:
  void applyPendingLoad();
  void advanceAsyncLoad();
  void cancelAsyncLoad();
  void switchTo(std::unique_ptr<Scene> next, const std::string& path);

  std::unique_ptr<Scene> scene_;
  std::vector<EngineModule*> modules_;
  std::vector<double> moduleMs_;  // per module, this frame (parallel to modules_)
  std::vector<double> lastModuleMs_;
  FrameTimings timings_;
  FrameTimings current_;
  std::string pendingLoad_;
  struct AsyncLoad;
  std::unique_ptr<AsyncLoad> async_;
  // Parses of cancelled loads still running on their worker (waited for, never used).
  std::vector<std::future<std::shared_ptr<ParsedSceneFile>>> abandonedParses_;
  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  bool quitRequested_ = false;
  bool inFrame_ = false;
};

// Application-level functions the game calls.
class Application {
 public:
  static void quit();
  static bool isQuitting();
  // Opens a URL with the desktop's default handler (only http, https and mailto).
  static void openUrl(const std::string& url);
  static void setOpenUrlHandler(std::function<void(const std::string&)> handler);
};

}  // namespace eng
