#include "engine/app/register_app.h"

#include <cstdlib>

#include "engine/anim/anim_module.h"
#include "engine/anim/register_anim.h"
#include "engine/app/frame_stats_overlay.h"
#include "engine/app/physics_debug_view.h"
#include "engine/app/sample_spinner.h"
#include "engine/app/screen_module.h"
#include "engine/audio/audio_backend_factory.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/register_audio.h"
#include "engine/core/core.h"
#include "engine/input/register_input.h"
#include "engine/model/register_model.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/terrain.h"
#include "engine/physics/terrain_data.h"
#include "engine/render/register_render.h"
#include "engine/render/render_module.h"
#include "engine/render/renderer.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/window.h"
#include "engine/ui/register_ui.h"
#include "engine/ui/ui_module.h"

namespace eng {

void registerEngineTypes() {
  ComponentRegistry::add<SampleSpinner>();
  registerRenderTypes();
  registerUiTypes();
  registerAudioTypes();
  registerInputTypes();
  registerPhysicsTypes();
  registerAnimTypes();
  registerModelTypes();
  // A scene object with both a physics terrain and a terrain renderer draws what it collides
  // with (the renderer does not know the physics).
  TerrainRenderer::setDataProvider([](TerrainRenderer& r) {
    Terrain* t = r.gameObject()->getComponent<Terrain>();
    if (!t || !t->terrainData()) return;
    const TerrainData& d = *t->terrainData();
    r.size = d.size();
    if (d.heightmapResolution() >= 2) r.setHeights(d.heightmapResolution(), d.heights());
    std::vector<float> weights;
    if (d.alphamapLayers() > 0 &&
        d.getAlphamaps(0, 0, d.alphamapWidth(), d.alphamapHeight(), weights))
      r.setAlphamaps(d.alphamapWidth(), d.alphamapHeight(), d.alphamapLayers(), weights);
  });
}

struct EngineModules::Impl {
  bool headless = true;
  std::unique_ptr<Window> window;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<PhysicsModule> physics = std::make_unique<PhysicsModule>();
  std::unique_ptr<AnimModule> anim = std::make_unique<AnimModule>();
  std::unique_ptr<PhysicsDebugView> physicsDebug = std::make_unique<PhysicsDebugView>();
  std::unique_ptr<RenderModule> render;
  std::unique_ptr<UiModule> ui;
  std::unique_ptr<AudioModule> audio;
  std::unique_ptr<FrameStatsOverlay> frameStats;
  // Last: it lets go of the window and the renderer before they close.
  std::unique_ptr<ScreenModule> screen;
};

EngineModules::EngineModules(bool headless, const std::string& title, bool wantPixels,
                             bool realSound)
    : impl_(std::make_unique<Impl>()) {
  impl_->headless = headless;
  // A headless run draws nothing unless a screenshot is asked for: then it renders through
  // SDL's offscreen driver, which gives a real GL context without a display.
  if (!headless || wantPixels) {
    if (headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    WindowSettings ws;
    ws.title = title;
    ws.hidden = headless;
    impl_->window = Window::create(ws);
    if (impl_->window) impl_->renderer = createGlRenderer(*impl_->window);
    if (!impl_->renderer) {
      Log::warning("No OpenGL 3.3 context: the game runs without drawing");
      impl_->window.reset();
    }
  }
  if (!impl_->renderer) impl_->renderer = createNullRenderer();
  impl_->render = std::make_unique<RenderModule>(*impl_->renderer, impl_->window.get());
  impl_->screen = std::make_unique<ScreenModule>(impl_->window.get(), *impl_->render);
  impl_->ui = std::make_unique<UiModule>();
  // Headless runs keep the sound state (what plays, where in its clip) without a sound card.
  impl_->audio = std::make_unique<AudioModule>(createAudioBackend(
      headless && !realSound ? AudioBackendChoice::Null : AudioBackendChoice::OpenAl));
}
EngineModules::~EngineModules() = default;

void EngineModules::addTo(Engine& engine) {
  // Frame order: the screen first (vertical sync before drawing), physics, ui, audio, then
  // the renderer (it sees the final poses).
  engine.addModule(impl_->screen.get());
  engine.addModule(impl_->physics.get());
  engine.addModule(impl_->ui.get());
  engine.addModule(impl_->anim.get());
  engine.addModule(impl_->audio.get());
  engine.addModule(impl_->physicsDebug.get());
  // After the interface (it draws over it), before the renderer presents the frame.
  if (impl_->window) {
    impl_->frameStats =
        std::make_unique<FrameStatsOverlay>(engine, *impl_->render, impl_->ui.get());
    engine.addModule(impl_->frameStats.get());
  }
  // A headless run that only wants a screenshot draws just that last frame (see screenshot()).
  if (!(impl_->headless && impl_->window)) engine.addModule(impl_->render.get());
}

const char* EngineModules::audioBackendName() const {
  return impl_->audio->system().backend().name();
}

UiModule& EngineModules::ui() {
  return *impl_->ui;
}

Renderer& EngineModules::renderer() {
  return *impl_->renderer;
}

Vec2 EngineModules::screenSize() const {
  return Vec2(static_cast<float>(impl_->render->screenWidth()),
              static_cast<float>(impl_->render->screenHeight()));
}

SDL_Window* EngineModules::sdlWindow() const {
  return impl_->window ? impl_->window->sdlWindow() : nullptr;
}

bool EngineModules::screenshot(Engine& engine, const std::string& file) {
  if (!impl_->window) {
    Log::error("Screenshots need an OpenGL context; none could be created");
    return false;
  }
  engine.addModule(impl_->render.get());  // no-op when it already draws every frame
  impl_->render->requestScreenshot(file);
  engine.frame(0.0f);  // one more frame to draw it
  return impl_->render->lastScreenshot() == file;
}

}  // namespace eng
