#include "engine/app/app.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/app/input_module.h"
#include "engine/app/launch_options.h"
#include "engine/app/pointer_bridge.h"
#include "engine/app/prefs_module.h"
#include "engine/app/quit_signal.h"
#include "engine/app/register_app.h"
#include "engine/app/run_statistics.h"
#include "engine/app/sdl_event_pump.h"
#include "engine/app/telemetry.h"
#include "engine/app/trace_writer.h"
#include "engine/audio/wave_capture.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/input/sdl_input_backend.h"
#include "engine/prefs/preference_store.h"
#include "engine/services/services_module.h"

namespace eng {
namespace {

constexpr float kHeadlessFrameTime = 1.0f / 60.0f;
constexpr double kHeadlessDefaultSeconds = 10.0;

bool hasDisplay() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

// The video driver the user named (SDL_VIDEODRIVER), or empty.
std::string requestedVideoDriver() {
  const char* v = std::getenv("SDL_VIDEODRIVER");
  return v ? std::string(v) : std::string();
}

}  // namespace

int runApplication(int argc, char** argv, const AppHooks& hooks) {
  std::vector<std::string> args(argv, argv + argc);
  std::string error;
  auto parsed = parseLaunchOptions(args, error);
  if (!parsed) {
    std::fprintf(stderr, "busgame: %s\n%s", error.c_str(), launchOptionsHelp());
    return 2;
  }
  LaunchOptions options = *parsed;
  if (options.showHelp) {
    std::fputs(launchOptionsHelp(), stdout);
    return 0;
  }
  if (options.demoDrive) {
    options.headless = true;
    if (options.scene.empty())
      options.scene = hooks.demoScene.empty() ? hooks.defaultScene : hooks.demoScene;
    if (options.inputFile.empty() && !hooks.demoInputFile.empty())
      options.inputFile = "@" + hooks.demoInputFile;  // resolved against the asset root below
    if (options.seconds <= 0) options.seconds = hooks.demoSeconds;
  }
  // Without a display a windowed run falls back to headless, unless a video driver was asked
  // for (SDL_VIDEODRIVER=offscreen draws real frames without a display): that request wins.
  if (!options.headless && !hasDisplay()) {
    const std::string driver = requestedVideoDriver();
    if (driver.empty()) {
      Log::warning("No display found (DISPLAY and WAYLAND_DISPLAY are unset): running headless");
      options.headless = true;
    } else {
      Log::info("No display found: running windowed on the \"" + driver +
                "\" video driver that SDL_VIDEODRIVER asks for");
    }
  }
  if (options.headless && options.seconds <= 0) options.seconds = kHeadlessDefaultSeconds;

  std::string root = Resources::locateAssetRoot(args.empty() ? "" : args[0]);
  if (root.empty()) {
    Log::error(
        "Cannot find the assets folder (looked beside the working folder and the executable)");
    return 1;
  }
  Resources::setAssetRoot(root);
  if (!options.inputFile.empty() && options.inputFile[0] == '@')
    options.inputFile = root + "/" + options.inputFile.substr(1);

  Random::seed(options.seed);
  registerCoreTypes();
  registerEngineTypes();
  if (hooks.registerTypes) hooks.registerTypes();

  // The store opens before the first scene so that its start callbacks read saved values.
  PreferenceStore& prefs = PreferenceStore::instance();
  if (!options.dataDir.empty()) prefs.setDataDir(options.dataDir);
  if (!prefs.open(prefs.defaultPath()) && !options.dataDir.empty()) {
    // The folder was asked for: a run that cannot keep its preferences there is refused
    // (the store said why).
    Log::error("The preference store cannot be kept in --data-dir \"" + options.dataDir + "\"");
    return 1;
  }

  Engine engine;
  engine.waitForBackgroundParse = options.headless;
  // Frame timings feed the statistics overlay (windowed) and the run report; a headless run
  // without a report shows them nowhere.
  engine.measureFrames = !options.headless || !options.reportFile.empty();
  // A sound capture plays through OpenAL's wave writer: configured before the device opens.
  const bool capture = !options.soundCaptureFile.empty();
  std::string captureConf;
  if (capture) {
    std::string why;
    if (!prepareWaveCapture(options.soundCaptureFile, captureConf, why)) {
      Log::error("The sound capture \"" + options.soundCaptureFile + "\" cannot be made: " + why);
      return 1;
    }
  }
  EngineModules modules(options.headless, hooks.title, !options.screenshotFile.empty(), capture);
  const auto deviceOpened = std::chrono::steady_clock::now();
  if (capture) {
    std::error_code ignored;
    std::filesystem::remove(captureConf, ignored);
    if (std::string(modules.audioBackendName()) != "openal") {
      Log::error("The sound capture \"" + options.soundCaptureFile +
                 "\" cannot be made: OpenAL's wave output did not open");
      return 1;
    }
  }
  InputModule inputModule;
  PrefsModule prefsModule;

  std::unique_ptr<ScriptedInputBackend> scripted;
  std::unique_ptr<SdlInputBackend> sdlInput;
  if (!options.inputFile.empty()) {
    scripted = std::make_unique<ScriptedInputBackend>();
    scripted->loadFile(options.inputFile);  // a bad file is reported by the backend itself
    Input::setBackend(scripted.get());
  } else if (!options.headless) {
    sdlInput = std::make_unique<SdlInputBackend>();
    sdlInput->setWindow(modules.sdlWindow());
    sdlInput->openDevices();
    sdlInput->setMouseEmulatesTouch(true);  // the on-screen controls work with the mouse
    Input::setBackend(sdlInput.get());
  }
  SdlEventPump events(engine, sdlInput.get());
  if (!options.headless) engine.addModule(&events);
  engine.addModule(&inputModule);
  ServicesModule servicesModule(options.headless);
  engine.addModule(&servicesModule);
  PointerBridge pointers(modules.ui());
  engine.addModule(&pointers);
  modules.addTo(engine);
  engine.addModule(&prefsModule);
  RunStatistics runStatistics(&modules.renderer());
  engine.addModule(&runStatistics);  // last: it reads the finished frame's counters

  std::string sceneName = options.scene;
  if (sceneName.empty())
    sceneName =
        options.headless && !hooks.headlessScene.empty() ? hooks.headlessScene : hooks.defaultScene;
  auto loadStart = std::chrono::steady_clock::now();
  bool loaded = engine.loadSceneNow(sceneName);
  runStatistics.setLoadSeconds(
      std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart).count());
  runStatistics.startClock();
  if (!loaded) {
    Log::error("The scene \"" + sceneName + "\" could not be started");
    engine.shutdown();
    Input::setBackend(nullptr);
    return 1;
  }
  if (scripted) scripted->setScreenSize(modules.screenSize());

  TelemetryWriter telemetry;
  if (!options.telemetryFile.empty()) {
    if (!telemetry.open(options.telemetryFile)) {
      engine.shutdown();
      Input::setBackend(nullptr);
      return 1;  // asked for and impossible from the start (the writer said why)
    }
    if (hooks.telemetryColumns) hooks.telemetryColumns(telemetry, *engine.activeScene());
  }
  int exitCode = 0;
  TraceWriter trace;
  if (!options.traceWatch.empty()) {
    std::string why;
    if (!trace.open(options.traceWatch, options.traceFile, why)) {
      // Asked for and impossible from the start: say so now rather than after the run.
      Log::error("The trace could not be started: " + why);
      engine.shutdown();
      Input::setBackend(nullptr);
      return 1;
    }
  }
  engine.afterFixedStep = [&] {
    if (hooks.afterFixedStep) hooks.afterFixedStep(*engine.activeScene());
    telemetry.writeRow();
    trace.writeRow(*engine.activeScene());
  };

  installQuitSignals();
  if (options.headless) {
    long frames = static_cast<long>(options.seconds / kHeadlessFrameTime + 0.5);
    // A sound capture keeps to real time: the wave writer records at the pace of a clock.
    const auto begin = std::chrono::steady_clock::now();
    if (capture)
      std::printf("Sound capture: game time 0 is at %.3f s of %s\n",
                  std::chrono::duration<double>(begin - deviceOpened).count(),
                  options.soundCaptureFile.c_str());
    for (long i = 0; i < frames && !engine.quitRequested() && !quitSignalled(); ++i) {
      engine.frame(kHeadlessFrameTime);
      if (capture)
        std::this_thread::sleep_until(begin +
                                      std::chrono::duration<double>((i + 1) * kHeadlessFrameTime));
    }
  } else {
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (!engine.quitRequested() && !quitSignalled()) {
      uint64_t now = SDL_GetPerformanceCounter();
      float dt = static_cast<float>((now - last) / freq);
      last = now;
      engine.frame(dt);
      if (options.seconds > 0 && Time::time() >= options.seconds) break;
    }
  }

  if (!options.screenshotFile.empty()) {
    if (modules.screenshot(engine, options.screenshotFile))
      std::printf("Screenshot written to %s\n", options.screenshotFile.c_str());
    else {
      Log::error("The screenshot \"" + options.screenshotFile + "\" could not be written");
      exitCode = 1;
    }
  }
  if (hooks.report && options.demoDrive) {
    std::string text = hooks.report(*engine.activeScene());
    if (!text.empty()) std::printf("%s", text.c_str());
  }
  if (std::string why; !trace.close(why)) {
    Log::error("The trace was not written completely: " + why);
    exitCode = 1;
  }
  if (!options.reportFile.empty()) {
    std::string why;
    if (RunReport::write(options.reportFile, why)) {
      std::printf("Run report written to %s\n", options.reportFile.c_str());
    } else {
      Log::error("The run report \"" + options.reportFile + "\" could not be written: " + why);
      exitCode = 1;
    }
  }
  if (!telemetry.close()) exitCode = 1;
  Application::quit();
  // The scene's disable and destroy callbacks run while every module still lives.
  engine.shutdown();
  prefs.onQuit();
  if (!options.dataDir.empty() && prefs.writesFailing()) {
    Log::error("The preferences could not be saved in --data-dir \"" + options.dataDir + "\"");
    exitCode = 1;
  }
  Input::setBackend(nullptr);
  return exitCode;
}

}  // namespace eng
