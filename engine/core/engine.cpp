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

struct Engine::AsyncLoad {
  std::string path;
  std::future<std::shared_ptr<ParsedSceneFile>> future;
  std::shared_ptr<ParsedSceneFile> parsed;
};

Engine::Engine() {
  if (gEngine) Log::warning("Engine: a second engine replaces the first as the current one");
  gEngine = this;
  gQuitting = false;
  Time::reset();
  scene_ = std::make_unique<Scene>("Untitled");
}

Engine::~Engine() {
  shutdown();
  if (gEngine == this) gEngine = nullptr;
}

void Engine::shutdown() {
  if (async_ && async_->future.valid()) async_->future.wait();
  async_.reset();
  if (scene_) {
    for (EngineModule* m : modules_) m->sceneUnloading(*scene_);
    auto kept = scene_->unload();
    // Keep-alive objects end with the engine too.
    Scene last("teardown");
    last.adopt(std::move(kept));
    last.unload();
    scene_.reset();
  }
  modules_.clear();
}

Engine& Engine::instance() {
  return *gEngine;
}
bool Engine::hasInstance() {
  return gEngine != nullptr;
}

void Engine::addModule(EngineModule* module) {
  if (module && std::find(modules_.begin(), modules_.end(), module) == modules_.end()) {
    modules_.push_back(module);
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
  bool isFile = nameOrPath.find('/') != std::string::npos ||
                (nameOrPath.size() > 5 && nameOrPath.substr(nameOrPath.size() - 5) == ".json");
  if (isFile) return nameOrPath;
  return Resources::filePath("scenes/" + nameOrPath, ".json");
}

namespace {
std::string sceneNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  if (file.size() > 5 && file.substr(file.size() - 5) == ".json") file.resize(file.size() - 5);
  return file;
}
}  // namespace

bool Engine::loadSceneNow(const std::string& nameOrPath) {
  std::string path = scenePath(nameOrPath);
  auto parsed = SceneLoader::parseFile(path);
  if (!SceneLoader::parsedOk(*parsed)) {
    Log::error("Engine: scene \"" + nameOrPath + "\" could not be loaded; the current scene stays");
    return false;
  }
  auto next = std::make_unique<Scene>(sceneNameOf(path));
  // Settings first (the fixed step), then the objects' callbacks.
  switchTo(std::move(next), path);
  for (EngineModule* m : modules_) m->sceneLoaded(*scene_);
  SceneLoader::build(*scene_, *parsed);
  Time::setFixedDeltaTime(scene_->fixedTimestep);
  return true;
}

void Engine::loadScene(const std::string& nameOrPath) {
  if (inFrame_) {
    pendingLoad_ = nameOrPath;
  } else {
    loadSceneNow(nameOrPath);
  }
}

AsyncOperation* Engine::loadSceneAsync(const std::string& nameOrPath) {
  if (async_) {
    Log::warning("Engine: a background scene load is already running; \"" + nameOrPath +
                 "\" was not started");
    return asyncOp_.get();
  }
  async_ = std::make_unique<AsyncLoad>();
  async_->path = scenePath(nameOrPath);
  async_->future =
      std::async(std::launch::async, [p = async_->path] { return SceneLoader::parseFile(p); });
  asyncOp_ = std::make_unique<AsyncOperation>();
  return asyncOp_.get();
}

void Engine::reloadActiveScene() {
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
  if (async_ && async_->future.valid() &&
      async_->future.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    async_->parsed = async_->future.get();
    asyncOp_->progress_ = 0.9f;
  }
  if (async_ && async_->parsed && asyncOp_->allowSceneActivation) {
    std::shared_ptr<ParsedSceneFile> parsed = std::move(async_->parsed);
    std::string path = async_->path;
    async_.reset();
    if (SceneLoader::parsedOk(*parsed)) {
      switchTo(std::make_unique<Scene>(sceneNameOf(path)), path);
      for (EngineModule* m : modules_) m->sceneLoaded(*scene_);
      SceneLoader::build(*scene_, *parsed);
      Time::setFixedDeltaTime(scene_->fixedTimestep);
    } else {
      Log::error("Engine: scene \"" + path + "\" could not be loaded; the current scene stays");
    }
    // The operation object lives on so that a waiting sequence sees it done.
    asyncOp_->progress_ = 1.0f;
    asyncOp_->done_ = true;
    return;
  }
  if (!pendingLoad_.empty()) {
    std::string next = std::move(pendingLoad_);
    pendingLoad_.clear();
    loadSceneNow(next);
  }
}

void Engine::frame(float unscaledDeltaTime) {
  if (!scene_) scene_ = std::make_unique<Scene>("Untitled");
  inFrame_ = true;
  FrameStopwatch frameClock;
  FrameStopwatch clock;
  current_ = {};
  std::fill(moduleMs_.begin(), moduleMs_.end(), 0.0);
  // Runs one hook of every module, adding each module's time to its share. Modules added by
  // a hook itself take their share from the next frame.
  auto eachModule = [&](auto&& hook) {
    clock.lap();
    for (size_t i = 0; i < modules_.size(); ++i) {
      hook(modules_[i]);
      if (i < moduleMs_.size()) moduleMs_[i] += clock.lap();
    }
  };
  auto scripts = [&](auto&& pass) {
    clock.lap();
    pass();
    current_.scriptsMs += clock.lap();
  };
  Time::beginFrame(unscaledDeltaTime);
  eachModule([](EngineModule* m) { m->beginFrame(Time::unscaledDeltaTime()); });
  {
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard lock(postMutex_);
      tasks.swap(posted_);
    }
    for (auto& t : tasks) t();
  }
  Scene& s = *scene_;
  scripts([&] { s.runStartPass(); });
  int steps = 0;
  while (steps < kMaxStepsPerFrame && Time::consumeFixedStep()) {
    ++steps;
    Time::beginFixedStep();
    scripts([&] { s.runFixedUpdate(); });
    clock.lap();
    for (size_t i = 0; i < modules_.size(); ++i) {
      modules_[i]->physicsStep(*scene_, Time::fixedDeltaTime());
      const double ms = clock.lap();
      if (i < moduleMs_.size()) moduleMs_[i] += ms;
      current_.physicsMs += ms;
    }
    if (afterFixedStep) afterFixedStep();
    Time::endFixedStep();
  }
  current_.physicsSteps = steps;
  eachModule([&](EngineModule* m) { m->afterPhysics(*scene_, 0); });
  eachModule([&](EngineModule* m) { m->uiEvents(*scene_); });
  scripts([&] {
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
    scene_->flushDestroyed();
  });
  eachModule([](EngineModule* m) { m->endFrame(); });
  inFrame_ = false;
  current_.frameMs = frameClock.lap();
  timings_ = current_;
  lastModuleMs_.swap(moduleMs_);
  applyPendingLoad();
}

void Engine::runFor(float seconds, float frameTime) {
  int frames = static_cast<int>(seconds / frameTime + 0.5f);
  for (int i = 0; i < frames && !quitRequested_; ++i) frame(frameTime);
}

void Application::quit() {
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
  if (gOpenUrl)
    gOpenUrl(url);
  else
    Log::info("Application: open URL " + url);
}
void Application::setOpenUrlHandler(std::function<void(const std::string&)> handler) {
  gOpenUrl = std::move(handler);
}

}  // namespace eng
