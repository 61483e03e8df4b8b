/*
 * Paints canvases into 2D batches and hands them to the renderer by two routes. Screen canvases
 * are painted in present and drawn directly, followed by the immediate GUI's batch. World-space
 * canvases are painted in collectDrawItems, converted to meshes and returned as draw items for the
 * scene. Their materials borrow textures for one frame, so present must come after the scene is
 * drawn, when it drops those pointers. Both routes share paintTree and need a current render
 * module with a real renderer.
 */
#include "engine/ui/ui_module.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/render_module.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_painter.h"

namespace eng {

namespace {
// Paints an object's own graphics before its children's, in child order, so children and later
// siblings come later in the batch. An inactive object ends the walk for its whole subtree.
void paintTree(GameObject* o, UiPainter& painter, float scale) {
  if (!o->activeInHierarchy()) return;
  // Every frame: walk the components in place rather than collecting them.
  for (size_t i = 0; i < o->componentCount(); ++i) {
    auto* g = dynamic_cast<Graphic*>(o->componentAt(i));
    if (!g || g->isMarkedForDestroy() || !g->isActiveAndEnabled()) continue;
    RectTransform* rt = g->rectTransform();
    if (!rt) continue;
    Vec2 corners[4];
    rt->worldCorners(corners);
    g->paint(painter, corners, scale);
  }
  for (size_t i = 0; i < o->childCount(); ++i) paintTree(o->child(i), painter, scale);
}
}  // namespace

UiModule::UiModule() {
  ImmediateGui::setCurrent(&gui_);
  RenderModule::addDrawSource(this);
}

UiModule::~UiModule() {
  RenderModule::removeDrawSource(this);
  // Another module may have installed its own GUI since, and that one must stay current.
  if (ImmediateGui::current() == &gui_) ImmediateGui::setCurrent(nullptr);
}

void UiModule::beginFrame(float) {
  if (RenderModule* r = RenderModule::current()) {
    Canvas::setScreenSize(
        {static_cast<float>(r->screenWidth()), static_cast<float>(r->screenHeight())});
  }
}

void UiModule::setGuiPointer(Vec2 p, bool down) {
  guiPointer_ = p;
  guiDown_ = down;
}

void UiModule::render(Scene&) {
  RenderModule* r = RenderModule::current();
  // Without a render module the GUI still gets a usable size of 1280 by 720.
  gui_.begin(r ? r->screenWidth() : 1280, r ? r->screenHeight() : 720, guiPointer_, guiDown_);
}

void UiModule::paintCanvases(Vec2 screen) {
  // Set before painting, since the canvases' layout depends on the screen size.
  Canvas::setScreenSize(screen);
  batch_.clear();
  UiPainter painter(batch_);
  painter.setFlipHeight(screen.y);
  std::vector<Canvas*>& canvases = screenCanvases_;
  canvases.clear();
  for (Canvas* c : Canvas::allCanvases())
    if (c->isRootCanvas() && !c->isWorldSpace()) canvases.push_back(c);
  // A stable sort keeps canvases with equal sortingOrder in their listed order, so overlapping
  // ones do not swap between frames.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : canvases) paintTree(c->gameObject(), painter, c->scaleFactor());
}

// The borrowed textures are cleared ahead of the early returns, so no material keeps a pointer to
// a texture that may be destroyed before the next frame.
void UiModule::present(Scene&) {
  // World canvases pointed at textures for this frame only.
  for (size_t i = 0; i < worldCount_; ++i)
    for (auto& m : world_[i].materials) m->setMainTexture(nullptr);
  RenderModule* r = RenderModule::current();
  if (!r) return;
  // Headless: the null renderer would throw the painted batches away.
  if (r->renderer().kind() == RendererKind::Null) return;
  paintCanvases({static_cast<float>(r->screenWidth()), static_cast<float>(r->screenHeight())});
  r->renderer().drawBatch2D(batch_, nullptr);
  r->renderer().drawBatch2D(gui_.batch(), nullptr);
}

// Paints one canvas and refills its cached mesh, with one submesh and one material per draw
// command, because a command has a single texture.
void UiModule::buildWorldCanvas(Canvas& canvas, WorldCanvas& wc) {
  wc.canvas = &canvas;
  worldBatch_.clear();
  UiPainter painter(worldBatch_);
  // The canvas plane: y up turns into the painter's y down by a plain sign change.
  painter.setFlipHeight(0.0f);
  const float k = canvas.scaleFactor();
  paintTree(canvas.gameObject(), painter, k);
  if (!wc.mesh) {
    wc.mesh = std::make_shared<Mesh>("World Canvas");
    wc.mesh->markDynamic();
  }
  const auto& verts = worldBatch_.vertices();
  positions_.resize(verts.size());
  uvs_.resize(verts.size());
  colors_.resize(verts.size());
  normals_.assign(verts.size(), Vec3(0, 0, -1));  // facing a viewer that looks along +z
  for (size_t i = 0; i < verts.size(); ++i) {
    // Undoes the painter's scale and sign change: with k = 10, a point 50 pixels up is painted at
    // y = -50 and becomes 5 local units.
    positions_[i] = Vec3(verts[i].position.x / k, -verts[i].position.y / k, 0.0f);
    uvs_[i] = verts[i].uv;
    colors_[i] = verts[i].color.toColor();
  }
  const auto& cmds = worldBatch_.commands();
  Mesh& m = *wc.mesh;
  // Empties the submeshes of the previous frame before the vertex arrays change, as their indices
  // may exceed the new vertex count.
  for (int i = 0; i < m.subMeshCount(); ++i) m.setTriangles({}, i);
  m.setVertices(positions_);
  m.setNormals(normals_);
  m.setUv(uvs_);
  m.setColors(colors_);
  // A canvas that painted nothing keeps one empty submesh; it has no materials, so it adds no draw
  // items.
  m.setSubMeshCount(static_cast<int>(std::max<size_t>(cmds.size(), 1)));
  // Resizing keeps the materials already made, so new ones are created just for additional
  // commands.
  wc.materials.resize(cmds.size());
  for (size_t c = 0; c < cmds.size(); ++c) {
    const DrawCommand2D& cmd = cmds[c];
    std::span<const uint32_t> idx(worldBatch_.indices().data() + cmd.firstIndex, cmd.indexCount);
    m.setTriangles(idx, static_cast<int>(c));
    auto& mat = wc.materials[c];
    if (!mat) mat = std::make_shared<Material>(Shader::find("UI/Default"), "World Canvas");
    // The texture belongs to its image or font; the material only points at it this frame.
    mat->setMainTexture(
        std::shared_ptr<Texture>(std::shared_ptr<Texture>(), const_cast<Texture*>(cmd.texture)));
  }
}

void UiModule::collectDrawItems(std::vector<DrawItem>& out) {
  // Reset before the early return, so a frame without a renderer leaves no canvas counted as
  // built.
  worldCount_ = 0;
  RenderModule* r = RenderModule::current();
  if (!r || r->renderer().kind() == RendererKind::Null) return;
  for (Canvas* c : Canvas::allCanvases()) {
    if (!c->isRootCanvas() || !c->isWorldSpace() || !c->isActiveAndEnabled()) continue;
    // The slot is added before the reference is taken, since growing world_ could invalidate it.
    // Slots are reused by position, so a slot may serve a different canvas next frame.
    if (worldCount_ == world_.size()) world_.emplace_back();
    WorldCanvas& wc = world_[worldCount_++];
    buildWorldCanvas(*c, wc);
    const Mat4 model = c->transform().localToWorldMatrix();
    for (size_t i = 0; i < wc.materials.size(); ++i) {
      DrawItem it;
      // Points at the mesh itself, not into world_, so adding slots for later canvases leaves the
      // item valid.
      it.mesh = wc.mesh.get();
      it.material = wc.materials[i].get();
      it.model = model;
      it.subMesh = static_cast<int>(i);
      it.layer = c->gameObject()->layer();
      it.castShadows = false;
      it.receiveShadows = false;
      out.push_back(it);
    }
  }
}

// Finds canvases built by the latest collectDrawItems; others give null, even if a slot beyond
// worldCount_ still names them.
const Mesh* UiModule::worldCanvasMesh(const Canvas* canvas) const {
  for (size_t i = 0; i < worldCount_; ++i)
    if (world_[i].canvas == canvas) return world_[i].mesh.get();
  return nullptr;
}

}  // namespace eng
