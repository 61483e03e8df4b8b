#include "engine/ui/ui_module.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/render_module.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"

namespace eng {

namespace {
void paintTree(GameObject* o, UiPainter& painter, float scale) {
  if (!o->activeInHierarchy()) return;
  std::vector<Graphic*> gs;
  o->getComponents(gs);
  for (Graphic* g : gs) {
    if (!g->isActiveAndEnabled()) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    Vec2 corners[4];
    rt->worldCorners(corners);
    g->paint(painter, corners, scale);
  }
  for (size_t i = 0; i < o->childCount(); ++i) paintTree(o->child(i), painter, scale);
}
}  // namespace

UiModule::UiModule() { ImmediateGui::setCurrent(&gui_); }

UiModule::~UiModule() {
  if (ImmediateGui::current() == &gui_) ImmediateGui::setCurrent(nullptr);
}

void UiModule::beginFrame(float) {
  if (RenderModule* r = RenderModule::current()) {
    Canvas::setScreenSize({static_cast<float>(r->screenWidth()), static_cast<float>(r->screenHeight())});
  }
}

void UiModule::setGuiPointer(Vec2 p, bool down) {
  guiPointer_ = p;
  guiDown_ = down;
}

void UiModule::render(Scene&) {
  RenderModule* r = RenderModule::current();
  gui_.begin(r ? r->screenWidth() : 1280, r ? r->screenHeight() : 720, guiPointer_, guiDown_);
}

void UiModule::paintCanvases(Vec2 screen) {
  Canvas::setScreenSize(screen);
  batch_.clear();
  UiPainter painter(batch_);
  std::vector<Canvas*> canvases;
  for (Canvas* c : Canvas::allCanvases())
    if (c->isRootCanvas() && c->renderMode != static_cast<int>(CanvasRenderMode::WorldSpace))
      canvases.push_back(c);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : canvases) paintTree(c->gameObject(), painter, c->scaleFactor());
}

void UiModule::present(Scene&) {
  RenderModule* r = RenderModule::current();
  if (!r) return;
  paintCanvases({static_cast<float>(r->screenWidth()), static_cast<float>(r->screenHeight())});
  r->renderer().drawBatch2D(batch_, nullptr);
  r->renderer().drawBatch2D(gui_.batch(), nullptr);
}

}  // namespace eng
