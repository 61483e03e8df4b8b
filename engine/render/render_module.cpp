/*
 * Drives the drawing of a frame. render() opens it, gathers draw items and lights, draws the
 * regular cameras and then reports visibility changes; renderCamera() draws a single camera from
 * the same gathered data, and present() closes the frame. items_ and itemRenderers_ run in
 * parallel, with null for items that belong to no single renderer. With the null renderer nothing
 * is drawn, and visibility is worked out only for renderers whose objects listen for it.
 */
#include "engine/render/render_module.h"

#include <algorithm>

#include "engine/core/frame_timings.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/draw_source.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/window.h"

namespace eng {

namespace {
RenderModule* gCurrent = nullptr;
// Shared by the whole process and created on first use, so sources can register while no module
// exists. The pointers are not owned: a source has to be removed before it is destroyed.
std::vector<DrawSource*>& sources() {
  static std::vector<DrawSource*> s;
  return s;
}
}  // namespace

RenderModule::RenderModule(Renderer& renderer, Window* window)
    : renderer_(renderer), window_(window) {
  gCurrent = this;
}

RenderModule::~RenderModule() {
  // A newer module may have taken over as current, and destroying the older one must not clear
  // that.
  if (gCurrent == this) gCurrent = nullptr;
}

RenderModule* RenderModule::current() {
  return gCurrent;
}

int RenderModule::screenWidth() const {
  return window_ ? window_->width() : width_;
}
int RenderModule::screenHeight() const {
  return window_ ? window_->height() : height_;
}

void RenderModule::setScreenSize(int width, int height) {
  // Used only when there is no window; the minimum of 1 keeps the size from being zero or
  // negative.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

void RenderModule::addDrawSource(DrawSource* s) {
  auto& v = sources();
  // A source listed twice would add its items twice per frame.
  if (std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}

void RenderModule::removeDrawSource(DrawSource* s) {
  auto& v = sources();
  v.erase(std::remove(v.begin(), v.end(), s), v.end());
}

RenderEnvironment RenderModule::environment() const {
  RenderEnvironment env;
  env.fog = RenderSettings::fog();
  env.ambient = RenderSettings::ambient();
  // A borrowed pointer: the skybox has to stay alive for as long as this environment is in use.
  env.sky = RenderSettings::skybox().get();
  env.shadows = QualitySettings::shadowSettings();
  env.bloom = RenderSettings::bloom();
  env.quality = QualitySettings::renderQuality();
  return env;
}

// Rebuilds the item and light lists from scratch. Merged batches come first, then separate
// renderers, draw sources and debug lines, and itemRenderers_ is padded with null wherever items
// arrive without a renderer.
void RenderModule::gather() {
  items_.clear();
  itemRenderers_.clear();
  batcher_.update(MeshRenderer::allRenderers());
  batcher_.appendItems(items_);
  itemRenderers_.resize(items_.size(), nullptr);
  for (MeshRenderer* r : MeshRenderer::allRenderers()) {
    // Reset before the batched test, because merged renderers also get their visibility from
    // updateVisibility().
    r->seenThisFrame_ = false;
    if (r->batched_) continue;
    const MeshFilter* f = r->gameObject()->getComponent<MeshFilter>();
    const Mesh* mesh = f ? f->drawnMesh() : nullptr;
    if (!mesh) continue;
    const Mat4 model = r->transform().localToWorldMatrix();
    const int subMeshes = mesh->subMeshCount();
    const int mats = r->materialCount();
    // The longer of the two lists sets the number of passes. Two sub-meshes with three materials
    // draw sub-meshes 0, 1 and 1 again; three sub-meshes with one material draw only the first.
    for (int i = 0; i < std::max(subMeshes, mats); ++i) {
      // Extra materials draw the last sub-mesh again (an overlay pass).
      const Material* m = r->drawnMaterial(std::min(i, std::max(mats - 1, 0)));
      if (i >= mats || !m) continue;
      DrawItem it;
      it.mesh = mesh;
      it.material = m;
      it.model = model;
      it.subMesh = std::min(i, subMeshes - 1);
      it.layer = r->gameObject()->layer();
      it.castShadows = r->castShadows;
      it.receiveShadows = r->receiveShadows;
      items_.push_back(it);
      itemRenderers_.push_back(r);
    }
  }
  for (DrawSource* s : sources()) s->collectDrawItems(items_);
  if (renderer_.kind() != RendererKind::Null) DebugDraw::collect(items_);
  // Covers what the sources and debug drawing appended, so updateVisibility() can index both lists
  // alike.
  itemRenderers_.resize(items_.size(), nullptr);
  lights_.clear();
  for (Light* l : Light::allLights()) {
    RenderLight rl;
    l->toRenderLight(rl);
    lights_.push_back(rl);
  }
  gathered_ = true;
}

// The aspect ratio comes from the camera's own pixel rectangle, measured in its render target if
// it has one and otherwise in the screen. A rectangle without height falls back to 1 to avoid
// dividing by zero.
RenderModule::View RenderModule::viewOf(const RenderCamera& cam) const {
  int w = screenWidth(), h = screenHeight();
  if (cam.target) {
    w = cam.target->width();
    h = cam.target->height();
  }
  const Rect px = CameraMath::pixelRect(cam, w, h);
  const float aspect = px.height > 0 ? px.width / px.height : 1.0f;
  return {cam,
          Frustum::fromViewProjection(CameraMath::projection(cam, aspect) * CameraMath::view(cam))};
}

void RenderModule::updateVisibility(const RenderCamera& cam) {
  const Frustum fr = viewOf(cam).frustum;
  for (size_t i = 0; i < items_.size(); ++i) {
    MeshRenderer* r = itemRenderers_[i];
    // The flag is only ever raised here, so being seen by one camera, or through one sub-mesh, is
    // enough for the frame.
    if (!r || r->seenThisFrame_) continue;
    const DrawItem& it = items_[i];
    if (CameraMath::isVisible(cam, fr, worldBounds(it), it.layer)) {
      r->seenThisFrame_ = true;
    }
  }
  // Merged renderers are seen when their own bounds are.
  for (const StaticBatcher::Source& s : batcher_.sources()) {
    MeshRenderer* r = s.renderer;
    if (r->seenThisFrame_) continue;
    if (CameraMath::isVisible(cam, fr, s.bounds, r->gameObject()->layer()))
      r->seenThisFrame_ = true;
  }
}

// Writes worldBounds and layer only when it returns true.
bool RenderModule::drawnBounds(const MeshRenderer& r, Bounds& worldBounds, int& layer) {
  // As gather() builds items: a mesh and at least one slot with a material.
  const MeshFilter* f = r.gameObject()->getComponent<MeshFilter>();
  const Mesh* mesh = f ? f->drawnMesh() : nullptr;
  if (!mesh) return false;
  bool drawn = false;
  for (int i = 0; i < r.materialCount() && !drawn; ++i) drawn = r.drawnMaterial(i) != nullptr;
  if (!drawn) return false;
  worldBounds = mesh->bounds().transformed(r.transform().localToWorldMatrix());
  layer = r.gameObject()->layer();
  return true;
}

// Tests against views_, which decideVisibilityWithoutDrawing() refills; with no views nothing
// counts as seen.
bool RenderModule::seenByLastViews(const MeshRenderer& r) const {
  Bounds b;
  int layer = 0;
  if (views_.empty() || !drawnBounds(r, b, layer)) return false;
  for (const View& v : views_)
    if (CameraMath::isVisible(v.camera, v.frustum, b, layer)) return true;
  return false;
}

// Keeps the list of renderers with a listening component on their object. The scan over all
// components is repeated only when the scene, its structure version or the number of renderers has
// changed.
void RenderModule::refreshWatched(Scene& scene) {
  const auto& all = MeshRenderer::allRenderers();
  // Renderers come and go, and listeners with them, only with structure changes.
  if (watchedScene_ == &scene && watchedStructure_ == scene.structureVersion() &&
      watchedRegistrySize_ == all.size())
    return;
  watchedScene_ = &scene;
  watchedStructure_ = scene.structureVersion();
  watchedRegistrySize_ = all.size();
  watched_.clear();
  for (MeshRenderer* r : all) {
    const GameObject* o = r->gameObject();
    bool listens = false;
    for (size_t i = 0; i < o->componentCount() && !listens; ++i)
      listens = (o->componentAt(i)->type().callbacks & kCbOnBecameVisible) != 0;
    // Newly watched: it starts from what the cameras see, as if it had been watched all along.
    if (listens && !r->visibilityDecided_) r->visible_ = seenByLastViews(*r);
    // Falls back to false when nothing listens any more, so a renderer that gains a listener later
    // is given a fresh starting state.
    r->visibilityDecided_ = listens;
    if (listens) watched_.push_back(r);
  }
}

void RenderModule::decideVisibilityWithoutDrawing(Scene& scene) {
  // Draw sources still run: some prepare data on their first collection (a terrain asks its
  // provider); with the null renderer they add no items.
  sourceScratch_.clear();
  for (DrawSource* s : sources()) s->collectDrawItems(sourceScratch_);
  views_.clear();
  for (Camera* c : cameras_) {
    if (c->renderOnDemandOnly) continue;
    RenderCamera rc;
    c->toRenderCamera(rc);
    views_.push_back(viewOf(rc));
  }
  // views_ must be complete by now, since newly watched renderers take their starting state from
  // it.
  refreshWatched(scene);
  for (MeshRenderer* r : watched_) r->seenThisFrame_ = seenByLastViews(*r);
}

void RenderModule::render(Scene& scene) {
  FrameStopwatch clock;
  renderer_.beginFrame(screenWidth(), screenHeight());
  frameOpen_ = true;
  cameras_ = Camera::allCameras();
  if (renderer_.kind() == RendererKind::Null) {
    decideVisibilityWithoutDrawing(scene);
    gatherMs_ = clock.lap();
    // Set to zero because present() adds its own time on top.
    drawMs_ = 0;
    sendVisibilityChanges(watched_);
    return;
  }
  // Gathers anew even if renderCamera() already did so earlier in the frame.
  gather();
  gatherMs_ = clock.lap();
  const RenderEnvironment env = environment();
  for (Camera* c : cameras_) {
    if (c->renderOnDemandOnly) continue;
    RenderCamera rc;
    c->toRenderCamera(rc);
    renderer_.renderView(rc, items_, lights_, env);
    updateVisibility(rc);
  }
  drawMs_ = clock.lap();
  // Every renderer has been tested by now, so its visible_ state is current whether or not
  // anything listens.
  for (MeshRenderer* r : MeshRenderer::allRenderers()) r->visibilityDecided_ = true;
  sendVisibilityChanges(MeshRenderer::allRenderers());
}

void RenderModule::sendVisibilityChanges(const std::vector<MeshRenderer*>& renderers) {
  // Callbacks after every camera: they may enable or disable renderers.
  changed_.clear();
  // The changes are collected before the first callback, as the list passed in may be the registry
  // itself, which a callback can alter.
  for (MeshRenderer* r : renderers) {
    if (r->seenThisFrame_ != r->visible_) changed_.push_back(r);
  }
  for (MeshRenderer* r : changed_) {
    // Updated before the callbacks, so the state already matches what they are told.
    r->visible_ = r->seenThisFrame_;
    GameObject* o = r->gameObject();
    // The count is read again on each pass because a callback may add or remove components.
    for (size_t i = 0; i < o->componentCount(); ++i) {
      Component* c = o->componentAt(i);
      if (!c->isActiveAndEnabled()) continue;
      if (r->visible_) {
        c->onBecameVisible();
      } else {
        c->onBecameInvisible();
      }
    }
  }
}

// May be called before render() in a frame, so it opens the frame and gathers if that has not
// happened yet. It does not touch the seen flags, so on-demand views cause no visibility
// callbacks.
void RenderModule::renderCamera(Camera& camera) {
  if (!frameOpen_) {
    renderer_.beginFrame(screenWidth(), screenHeight());
    frameOpen_ = true;
  }
  if (renderer_.kind() == RendererKind::Null) return;  // draws nothing: nothing to gather
  if (!gathered_) gather();
  RenderCamera rc;
  camera.toRenderCamera(rc);
  renderer_.renderView(rc, items_, lights_, environment());
}

// Only remembers the path; present() writes the picture. A second request before then replaces the
// first.
void RenderModule::requestScreenshot(std::string path) {
  screenshot_ = std::move(path);
}

void RenderModule::present(Scene&) {
  FrameStopwatch clock;
  // The pixels have to be read before the buffers are swapped, after which the back buffer's
  // content is no longer defined.
  if (!screenshot_.empty()) {
    PixelImage img;
    if (!renderer_.readPixels(nullptr, img)) {
      Log::warning("Screenshot: the " +
                   std::string(renderer_.kind() == RendererKind::Null ? "headless" : "current") +
                   " renderer has no picture to write to " + screenshot_);
    } else if (img.savePng(screenshot_)) {
      Log::info("Screenshot written to " + screenshot_);
      lastScreenshot_ = screenshot_;
    }
    // Cleared on failure too, so a failed request is not repeated every frame.
    screenshot_.clear();
  }
  renderer_.endFrame();
  DebugDraw::endFrame();
  if (window_) window_->swapBuffers();
  drawMs_ += clock.lap();
  // Makes the next frame begin and gather afresh.
  frameOpen_ = false;
  gathered_ = false;
}

void RenderModule::sceneUnloading(Scene&) {
  // The batcher's sources point at renderers of the scene that is going away.
  batcher_.clear();
  RenderSettings::reset();
}

}  // namespace eng
