// Whole-scene drawing cost: loads a scene with the game's types (CENA1 by default, the city bus
// at the terminal), renders N frames through the OpenGL renderer into an offscreen window and
// prints the frame time (GL work finished each frame) and the renderer's counters: draw calls of
// the camera and interface passes, shadow-map draws, triangles.
//
//   bench_render_scene [--scene NAME] [--assets DIR] [--frames N] [--warmup N] [--width W]
//                      [--height H] [--quality LEVEL] [--aa SAMPLES] [--census]
//                      [--shadows 0|1|2] [--cascades N] [--shadow-resolution TEXELS]
//                      [--lights N] [--no-texture-cameras]
//
// --census also lists the meshes drawn on their own (not merged into a static batch) that
// most objects share: where instancing and batching matter. The other options change one
// setting of the quality level (shadows off / hard / all, cascade count, atlas size, pixel
// lights) or turn off the cameras that draw into textures (the minimap), to find where a
// frame's time goes.
//
// It draws with SDL's offscreen video driver unless SDL_VIDEODRIVER names another one. The
// frame time is the wall time of one whole engine frame (physics, scripts, UI, drawing) with
// glFinish at its end, so that a software rasteriser's queued work is counted in the frame
// that queued it.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/anim_module.h"
#include "engine/app/register_app.h"
#include "engine/audio/audio_backend_factory.h"
#include "engine/audio/audio_module.h"
#include "engine/core/core.h"
#include "engine/physics/physics_module.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_module.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/ui/ui_module.h"
#include "game/scene/register_scene.h"
#include "game/vehicle/register_vehicle.h"
// Subsystems that came later (the program also builds against earlier trees): every game
// type as the game registers them, or the subsystems a tree has.
#if __has_include("tests/support/game_types.h")
#include "tests/support/game_types.h"
#define BENCH_HAS_GAME_TYPES 1
#elif __has_include("game/traffic/register_traffic.h")
#include "game/flow/register_flow.h"
#include "game/navigation/register_navigation.h"
#include "game/traffic/register_traffic.h"
#define BENCH_HAS_TOWN_SUBSYSTEMS 1
#endif

namespace {

struct Options {
  std::string scene = "CENA1";
  std::string assets = std::string(BUS_SOURCE_DIR) + "/assets";
  int frames = 60;
  int warmup = 10;
  int width = 1280;
  int height = 720;
  int quality = -1;  // -1: the default level
  int aa = -1;       // -1: the level's anti-aliasing
  bool census = false;
  int shadows = -1, cascades = -1, shadowResolution = -1, lights = -1;  // -1: the level's
  bool textureCameras = true;
};

bool parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&](int& out) {
      if (i + 1 >= argc) return false;
      out = std::atoi(argv[++i]);
      return true;
    };
    bool ok = true;
    if (a == "--scene" && i + 1 < argc) {
      o.scene = argv[++i];
    } else if (a == "--assets" && i + 1 < argc) {
      o.assets = argv[++i];
    } else if (a == "--frames") {
      ok = next(o.frames);
    } else if (a == "--warmup") {
      ok = next(o.warmup);
    } else if (a == "--width") {
      ok = next(o.width);
    } else if (a == "--height") {
      ok = next(o.height);
    } else if (a == "--quality") {
      ok = next(o.quality);
    } else if (a == "--aa") {
      ok = next(o.aa);
    } else if (a == "--census") {
      o.census = true;
    } else if (a == "--shadows") {
      ok = next(o.shadows);
    } else if (a == "--cascades") {
      ok = next(o.cascades);
    } else if (a == "--shadow-resolution") {
      ok = next(o.shadowResolution);
    } else if (a == "--lights") {
      ok = next(o.lights);
    } else if (a == "--no-texture-cameras") {
      o.textureCameras = false;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(
          stderr,
          "usage: bench_render_scene [--scene NAME] [--assets DIR] [--frames N] [--warmup N] "
          "[--width W] [--height H] [--quality LEVEL] [--aa SAMPLES] [--census] [--shadows 0|1|2] "
          "[--cascades N] [--shadow-resolution TEXELS] [--lights N] [--no-texture-cameras]\n");
      return false;
    }
  }
  o.frames = std::max(o.frames, 1);
  o.warmup = std::max(o.warmup, 0);
  return true;
}

// The same program builds against earlier versions of the renderer (to measure before and
// after side by side), whose counters left the shadow maps' draws out of `drawCalls` and counted
// them as casters (one draw per caster per cascade).
template <class Stats>
int shadowDraws(const Stats& s) {
  if constexpr (requires { s.shadowDrawCalls; }) {
    return s.shadowDrawCalls;
  } else {
    return s.shadowCasters;
  }
}
template <class Stats>
int instancedDraws(const Stats& s) {
  if constexpr (requires { s.instancedDrawCalls; }) {
    return s.instancedDrawCalls;
  } else {
    return 0;
  }
}
template <class Module>
int staticBatches(const Module& m) {
  if constexpr (requires { m.staticBatcher(); }) {
    return m.staticBatcher().batchCount();
  } else {
    return 0;
  }
}
template <class Stats>
int allDraws(const Stats& s) {
  if constexpr (requires { s.shadowDrawCalls; }) {
    return s.drawCalls;
  } else {
    return s.drawCalls + s.shadowCasters;
  }
}

// How many active renderers that draw on their own share each mesh, most shared first.
template <class Renderer>
void printCensus() {
  std::map<std::string, int> byMesh;
  int alone = 0, merged = 0;
  for (const Renderer* r : Renderer::allRenderers()) {
    if (!r->isActiveAndEnabled()) continue;
    if constexpr (requires { r->isBatched(); }) {
      if (r->isBatched()) {
        ++merged;
        continue;
      }
    }
    const auto* f = r->gameObject()->template getComponent<eng::MeshFilter>();
    const eng::Mesh* m = f ? f->sharedMesh() : nullptr;
    if (!m) continue;
    ++alone;
    ++byMesh[m->name() + " (" + std::to_string(m->vertexCount()) + " vertices)"];
  }
  std::vector<std::pair<int, std::string>> top;
  for (const auto& [name, n] : byMesh) top.push_back({n, name});
  std::sort(top.rbegin(), top.rend());
  std::printf("renderers drawn on their own %d, merged %d; meshes shared most:\n", alone, merged);
  for (size_t i = 0; i < top.size() && i < 20; ++i)
    std::printf("  %5d  %s\n", top[i].first, top[i].second.c_str());
}

// CPU time of the whole process (every thread: a software rasteriser's workers too), ms. On a
// shared machine this moves far less with the load than the wall time does.
double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, opt)) return 2;
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  eng::Log::setPrintLevel(eng::LogLevel::Error);
#ifdef BENCH_HAS_GAME_TYPES
  support::registerGameTypes();
  eng::Resources::setAssetRoot(opt.assets);
#else
  eng::Resources::setAssetRoot(opt.assets);
  eng::registerCoreTypes();
  eng::registerEngineTypes();
  game::registerVehicleTypes();
  game::registerSceneTypes();
#ifdef BENCH_HAS_TOWN_SUBSYSTEMS
  game::registerTrafficTypes();
  game::registerNavigationTypes();
  game::registerFlowTypes();
#endif
#endif
  if (opt.quality >= 0) eng::QualitySettings::setQualityLevel(opt.quality);
  if (opt.aa >= 0) eng::QualitySettings::current().antiAliasing = opt.aa;
  eng::QualityLevel& q = eng::QualitySettings::current();
  if (opt.shadows >= 0) q.shadows = static_cast<eng::ShadowQuality>(std::min(opt.shadows, 2));
  if (opt.cascades >= 0) q.shadowCascades = opt.cascades;
  if (opt.shadowResolution > 0) q.shadowResolution = opt.shadowResolution;
  if (opt.lights >= 0) q.pixelLightCount = opt.lights;

  eng::WindowSettings ws;
  ws.title = "bench";
  ws.width = opt.width;
  ws.height = opt.height;
  ws.vSyncCount = 0;
  auto window = eng::Window::create(ws);
  if (!window) return 1;
  auto renderer = eng::createGlRenderer(*window);
  if (!renderer) return 1;

  {
    eng::Engine engine;
    eng::PhysicsModule physics;
    eng::UiModule ui;
    eng::AnimModule anim;
    eng::AudioModule audio(eng::createAudioBackend(eng::AudioBackendChoice::Null));
    eng::RenderModule render(*renderer, window.get());
    for (eng::EngineModule* m :
         std::initializer_list<eng::EngineModule*>{&physics, &ui, &anim, &audio, &render})
      engine.addModule(m);
    if (!engine.loadSceneNow(opt.scene)) return 1;
    if (!opt.textureCameras) {
      const std::vector<eng::Camera*> cameras = eng::Camera::allCameras();  // shrinks below
      for (eng::Camera* c : cameras)
        if (c->target()) c->setEnabled(false);
    }

    constexpr float kFrameTime = 1.0f / 60.0f;
    for (int i = 0; i < opt.warmup; ++i) {
      engine.frame(kFrameTime);
      glFinish();
    }
    std::vector<double> ms, cpuMs;
    long long draws = 0, shadow = 0, instanced = 0, triangles = 0;
    int maxDraws = 0;
    for (int i = 0; i < opt.frames; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      const double c0 = processCpuMs();
      engine.frame(kFrameTime);
      glFinish();
      auto t1 = std::chrono::steady_clock::now();
      cpuMs.push_back(processCpuMs() - c0);
      ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      const eng::FrameStats& s = renderer->stats();
      const int all = allDraws(s);
      draws += all;
      shadow += shadowDraws(s);
      instanced += instancedDraws(s);
      triangles += s.triangles;
      maxDraws = std::max(maxDraws, all);
    }
    double mean = 0;
    for (double v : ms) mean += v;
    mean /= static_cast<double>(ms.size());
    const double n = static_cast<double>(opt.frames);
    std::printf(
        "scene %s, %dx%d, quality %d, %d frames: frame ms mean %.1f median %.1f p90 %.1f; "
        "CPU ms per frame median %.1f; "
        "draw calls mean %.0f max %d (shadow %.0f, instanced %.0f); triangles mean %.0f; static "
        "batches %d\n",
        opt.scene.c_str(), opt.width, opt.height, eng::QualitySettings::qualityLevel(), opt.frames,
        mean, percentile(ms, 0.5), percentile(ms, 0.9), percentile(cpuMs, 0.5),
        static_cast<double>(draws) / n, maxDraws, static_cast<double>(shadow) / n,
        static_cast<double>(instanced) / n, static_cast<double>(triangles) / n,
        staticBatches(render));
    if (opt.census) printCensus<eng::MeshRenderer>();
    engine.shutdown();
  }
  return 0;
}
