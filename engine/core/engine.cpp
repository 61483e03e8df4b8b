/*
 * Runs the frame loop and replaces the active scene, telling the modules at each stage. Scene
 * changes come in three forms: at once, deferred to the end of the frame, or parsed on a worker
 * and built over several frames; they share switchTo, which carries keep-alive objects across.
 * Deferred and background loads advance only after a frame has finished its passes. The
 * application functions work on the current engine through file-level globals.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <future>

#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"

namespace eng {
namespace {
Engine* gEngine = nullptr;
bool gQuitting = false;
std::function<void(const std::string&)> gOpenUrl;
// A frame may run at most this many physics steps (the maximum frame time caps the debt too).
constexpr int kMaxStepsPerFrame = 20;
}  // namespace

// State of one background load. The future is valid until the main thread takes its result; from
// then on the parsed data, the scene and the build job exist instead.
struct Engine::AsyncLoad {
  std::string path;
  std::shared_ptr<AsyncOperation> op;
  std::future<std::shared_ptr<ParsedSceneFile>> parse;
  std::shared_ptr<ParsedSceneFile> parsed;
  std::unique_ptr<Scene> scene;  // being built; not active
  std::unique_ptr<SceneBuildJob> job;
};

Engine::Engine() {
  if (gEngine) Log::warning("Engine: a second engine replaces the first as the current one");
  gEngine = this;
  // A new engine starts with the quit flag cleared, so its own quit callbacks can run.
  gQuitting = false;
  Time::reset();
  scene_ = std::make_unique<Scene>("Untitled");
}

Engine::~Engine() {
  shutdown();
  if (gEngine == this) gEngine = nullptr;
}

void Engine::shutdown() {
  cancelAsyncLoad();
  // Blocks until the workers of cancelled loads have ended, so none is still parsing after
  // shutdown.
  for (auto& f : abandonedParses_) f.wait();
  abandonedParses_.clear();
  if (scene_) {
    // Modules are told first, while the scene's objects still exist.
    for (EngineModule* m : modules_) m->sceneUnloading(*scene_);
    auto kept = scene_->unload();
    // Keep-alive objects end with the engine too.
    Scene last("teardown");
    last.adopt(std::move(kept));
    last.unload();
    scene_.reset();
  }
  // With the scene and modules gone, the destructor's second call has nothing left to unload.
  modules_.clear();
}

Engine& Engine::instance() {
  // Needs a living engine; check hasInstance first where there may be none.
  return *gEngine;
}
bool Engine::hasInstance() {
  return gEngine != nullptr;
}

void Engine::addModule(EngineModule* module) {
  // Null and duplicate modules are ignored, so a module's hooks run once per pass.
  if (module && std::find(modules_.begin(), modules_.end(), module) == modules_.end()) {
    modules_.push_back(module);
    // Both timing lists must keep the length of modules_, since they are matched by index;
    // resizing also zeroes them.
    moduleMs_.assign(modules_.size(), 0.0);
    lastModuleMs_.assign(modules_.size(), 0.0);
  }
}
void Engine::removeModule(EngineModule* module) {
  modules_.erase(std::remove(modules_.begin(), modules_.end(), module), modules_.end());
  moduleMs_.assign(modules_.size(), 0.0);
  lastModuleMs_.assign(modules_.size(), 0.0);
}

double Engine::moduleMilliseconds(const EngineModule* module) const {
  for (size_t i = 0; i < modules_.size() && i < lastModuleMs_.size(); ++i)
    if (modules_[i] == module) return lastModuleMs_[i];
  return 0.0;
}

// Unloads the old scene, installs the new one and moves the surviving objects into it. The
// sceneLoaded hook is left to the callers, which run it when the new scene is already active.
void Engine::switchTo(std::unique_ptr<Scene> next, const std::string& path) {
  std::vector<std::unique_ptr<GameObject>> kept;
  if (scene_) {
    for (EngineModule* m : modules_) m->sceneUnloading(*scene_);
    kept = scene_->unload();
  }
  scene_ = std::move(next);
  scene_->setPath(path);
  scene_->adopt(std::move(kept));
  Time::setFixedDeltaTime(scene_->fixedTimestep);
}

Scene& Engine::newScene(const std::string& name) {
  switchTo(std::make_unique<Scene>(name), "");
  for (EngineModule* m : modules_) m->sceneLoaded(*scene_);
  return *scene_;
}

std::string Engine::scenePath(const std::string& nameOrPath) {
  // "CENA1" has neither a slash nor the suffix, so it is looked up under scenes/; "maps/a.json" is
  // used as it stands.
  bool isFile = nameOrPath.find('/') != std::string::npos ||
                (nameOrPath.size() > 5 && nameOrPath.substr(nameOrPath.size() - 5) == ".json");
  if (isFile) return nameOrPath;
  return Resources::filePath("scenes/" + nameOrPath, ".json");
}

namespace {
// Drops the folders and the suffix: "assets/scenes/CENA1.json" gives "CENA1".
std::string sceneNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  if (file.size() > 5 && file.substr(file.size() - 5) == ".json") file.resize(file.size() - 5);
  return file;
}
}  // namespace

bool Engine::loadSceneNow(const std::string& nameOrPath) {
  cancelAsyncLoad();
  std::string path = scenePath(nameOrPath);
  auto parsed = SceneLoader::parseFile(path);
  // Checked before the switch, because switchTo unloads the old scene for good.
  if (!SceneLoader::parsedOk(*parsed)) {
    Log::error("Engine: scene \"" + nameOrPath + "\" could not be loaded; the current scene stays");
    return false;
  }
  auto next = std::make_unique<Scene>(sceneNameOf(path));
  // Settings first (the fixed step), then the objects' callbacks.
  switchTo(std::move(next), path);
  // Modules learn of the scene while it holds only the kept objects, before the file's objects are
  // built.
  for (EngineModule* m : modules_) m->sceneLoaded(*scene_);
  SceneLoader::build(*scene_, *parsed);
  // Set again, since switchTo read the step before the build could change it.
  Time::setFixedDeltaTime(scene_->fixedTimestep);
  return true;
}

void Engine::loadScene(const std::string& nameOrPath) {
  cancelAsyncLoad();
  // Inside a frame the passes are still using the scene, so only the name is stored; a later
  // request overwrites it.
  if (inFrame_) {
    pendingLoad_ = nameOrPath;
  } else {
    loadSceneNow(nameOrPath);
  }
}

std::shared_ptr<AsyncOperation> Engine::loadSceneAsync(const std::string& nameOrPath) {
  cancelAsyncLoad();
  pendingLoad_.clear();  // the newest request wins
  async_ = std::make_unique<AsyncLoad>();
  async_->path = scenePath(nameOrPath);
  async_->op = std::make_shared<AsyncOperation>();
  // The lambda copies the path, because a cancel may free the AsyncLoad while the worker is still
  // parsing.
  async_->parse =
      std::async(std::launch::async, [p = async_->path] { return SceneLoader::parseFile(p); });
  return async_->op;
}

void Engine::cancelAsyncLoad() {
  if (!async_) return;
  Log::info("Engine: the background load of \"" + async_->path + "\" was cancelled");
  // The worker cannot be stopped mid-parse; its result is waited for later, never used. What was
  // built is dropped without a callback: nothing of it was ever attached.
  if (async_->parse.valid()) abandonedParses_.push_back(std::move(async_->parse));
  async_->job.reset();
  async_->scene.reset();
  // The caller shares this operation, so it must be marked done or code waiting on it would never
  // finish.
  async_->op->cancelled_ = true;
  async_->op->done_ = true;
  async_.reset();
}

void Engine::advanceAsyncLoad() {
  // Only finished parses are removed: destroying a future from std::async blocks until its task
  // ends, which would stall the frame.
  std::erase_if(abandonedParses_, [](auto& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  });
  if (!async_) return;
  AsyncLoad& load = *async_;
  // True until get() takes the result, so this block completes once per load.
  if (load.parse.valid()) {
    if (!waitForBackgroundParse &&
        load.parse.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      return;
    load.parsed = load.parse.get();
    if (!SceneLoader::parsedOk(*load.parsed)) {
      Log::error("Engine: scene \"" + load.path +
                 "\" could not be loaded; the current scene stays");
      // A failed load also reaches 1 and done; only succeeded() tells it apart from an activated
      // one.
      load.op->progress_ = 1.0f;
      load.op->done_ = true;
      async_.reset();
      return;
    }
    load.scene = std::make_unique<Scene>(sceneNameOf(load.path));
    load.job = std::make_unique<SceneBuildJob>(*load.scene, *load.parsed);
  }
  if (!load.job->isBuilt()) {
    load.job->step(sceneBuildBudget.objectsPerFrame, sceneBuildBudget.secondsPerFrame);
    // Building covers the first 0.9 of the progress: half the objects built shows 0.45.
    load.op->progress_ = 0.9f * load.job->fraction();
    return;  // activation, at the earliest, after a frame that showed the last progress
  }
  load.op->progress_ = 0.9f;
  if (!load.op->allowSceneActivation) return;
  // Take the load out first: a callback run by the activation may start another one.
  std::unique_ptr<AsyncLoad> taken = std::move(async_);
  switchTo(std::move(taken->scene), taken->path);
  for (EngineModule* m : modules_) m->sceneLoaded(*scene_);
  // The job finishes only once its scene is active and the modules know of it.
  taken->job->finish();
  Time::setFixedDeltaTime(scene_->fixedTimestep);
  taken->op->progress_ = 1.0f;
  taken->op->done_ = true;
  taken->op->succeeded_ = true;
}

void Engine::reloadActiveScene() {
  // Scenes made by newScene have an empty path and cannot be reloaded, so the call does nothing.
  if (scene_ && !scene_->path().empty()) loadScene(scene_->path());
}

const std::string& Engine::activeSceneName() const {
  static const std::string empty;
  return scene_ ? scene_->name() : empty;
}

void Engine::post(std::function<void()> task) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(task));
}

void Engine::setPaused(bool paused) {
  for (EngineModule* m : modules_) m->applicationPaused(paused);
  if (scene_) scene_->broadcastPause(paused);
}

void Engine::applyPendingLoad() {
  if (!pendingLoad_.empty()) {
    // Taken out before loading, so a request made by a callback during the load is not wiped
    // afterwards.
    std::string next = std::move(pendingLoad_);
    pendingLoad_.clear();
    loadSceneNow(next);
    return;
  }
  // Not reached in a frame that ran a deferred load.
  advanceAsyncLoad();
}

void Engine::frame(float unscaledDeltaTime) {
  // The scene is missing after a shutdown.
  if (!scene_) scene_ = std::make_unique<Scene>("Untitled");
  inFrame_ = true;
  FrameStopwatch frameClock;
  FrameStopwatch clock;
  current_ = {};
  std::fill(moduleMs_.begin(), moduleMs_.end(), 0.0);
  // Runs one hook of every module, adding each module's time to its share. Modules added by
  // a hook itself take their share from the next frame.
  const bool measure = measureFrames;
  auto eachModule = [&](auto&& hook) {
    if (!measure) {
      for (EngineModule* m : modules_) hook(m);
      return;
    }
    // Discards the time since the last reading, so it is not charged to the first module.
    clock.lap();
    for (size_t i = 0; i < modules_.size(); ++i) {
      hook(modules_[i]);
      if (i < moduleMs_.size()) moduleMs_[i] += clock.lap();
    }
  };
  auto scripts = [&](auto&& pass) {
    if (!measure) return pass();
    clock.lap();
    pass();
    current_.scriptsMs += clock.lap();
  };
  Time::beginFrame(unscaledDeltaTime);
  eachModule([](EngineModule* m) { m->beginFrame(Time::unscaledDeltaTime()); });
  {
    std::vector<std::function<void()>> tasks;
    {
      // The lock covers only the swap. Tasks run without it, so one may call post itself; that
      // work waits for the next frame.
      std::lock_guard lock(postMutex_);
      tasks.swap(posted_);
    }
    for (auto& t : tasks) t();
  }
  Scene& s = *scene_;
  scripts([&] { s.runStartPass(); });
  int steps = 0;
  // The cap is tested first, so no step is taken from the time debt without being run.
  while (steps < kMaxStepsPerFrame && Time::consumeFixedStep()) {
    ++steps;
    Time::beginFixedStep();
    scripts([&] { s.runFixedUpdate(); });
    if (measure) clock.lap();
    for (size_t i = 0; i < modules_.size(); ++i) {
      modules_[i]->physicsStep(*scene_, Time::fixedDeltaTime());
      if (!measure) continue;
      const double ms = clock.lap();
      if (i < moduleMs_.size()) moduleMs_[i] += ms;
      // Step time counts twice on purpose: in the module's own share and in the physics total.
      current_.physicsMs += ms;
    }
    if (afterFixedStep) afterFixedStep();
    Time::endFixedStep();
  }
  current_.physicsSteps = steps;
  eachModule([&](EngineModule* m) { m->afterPhysics(*scene_, 0); });
  eachModule([&](EngineModule* m) { m->uiEvents(*scene_); });
  scripts([&] {
    // Starts components queued since the first pass, by physics or UI events for example, before
    // their first update.
    scene_->runStartPass();
    scene_->runUpdate();
    scene_->runSequences();
    scene_->runTimers();
  });
  eachModule([&](EngineModule* m) { m->animate(*scene_); });
  scripts([&] {
    scene_->runAnimatorIk();
    scene_->runLateUpdate();
    scene_->runRender();
  });
  eachModule([&](EngineModule* m) { m->render(*scene_); });
  scripts([&] { scene_->runGui(); });
  eachModule([&](EngineModule* m) { m->present(*scene_); });
  scripts([&] {
    scene_->runEndOfFrame();
    // Destruction comes after the end-of-frame waits, so those still see the objects.
    scene_->flushDestroyed();
  });
  eachModule([](EngineModule* m) { m->endFrame(); });
  // Cleared before the pending load, so a loadScene call from that load's callbacks acts at once.
  inFrame_ = false;
  // Read before the pending load, so loading time stays out of the frame's figures.
  if (measure) current_.frameMs = frameClock.lap();
  timings_ = current_;
  // Publishes this frame's shares; the older list becomes the next frame's buffer and is zeroed
  // there.
  lastModuleMs_.swap(moduleMs_);
  applyPendingLoad();
}

void Engine::runFor(float seconds, float frameTime) {
  // Rounds to the nearest frame: 1 s at 0.3 s a frame is 3.33, plus 0.5 is 3.83, so 3 frames.
  int frames = static_cast<int>(seconds / frameTime + 0.5f);
  for (int i = 0; i < frames && !quitRequested_; ++i) frame(frameTime);
}

void Application::quit() {
  // Every way out (a quit button, the window's close box, the end of --seconds, a signal)
  // comes here; the quit callbacks run once.
  if (gQuitting) {
    if (gEngine) gEngine->requestQuit();
    return;
  }
  // Set before the callbacks, so a quit() made by one of them takes the short path above.
  gQuitting = true;
  if (gEngine) {
    for (EngineModule* m : gEngine->modules()) m->applicationQuitting();
    if (gEngine->activeScene()) gEngine->activeScene()->broadcastQuit();
    gEngine->requestQuit();
  }
}
bool Application::isQuitting() {
  return gQuitting;
}
void Application::openUrl(const std::string& url) {
  bool allowed =
      url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("mailto:", 0) == 0;
  if (!allowed) {
    Log::warning("Application: refusing to open \"" + url + "\" (only http, https and mailto)");
    return;
  }
  // Without a handler the address is only logged.
  if (gOpenUrl)
    gOpenUrl(url);
  else
    Log::info("Application: open URL " + url);
}
void Application::setOpenUrlHandler(std::function<void(const std::string&)> handler) {
  gOpenUrl = std::move(handler);
}

}  // namespace eng
