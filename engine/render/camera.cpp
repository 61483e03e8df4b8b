/*
 * Keeps a list of the enabled cameras ordered by depth, and turns a camera's fields and transform
 * into the RenderCamera that the projection helpers work on. onEnable() and onDisable() maintain
 * the list; allCameras() restores its order after depth changes, and main() searches the result.
 * Sizes come from the target texture when there is one, otherwise from the current RenderModule.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/render_module.h"

namespace eng {

namespace {
std::vector<Camera*>& registry() {
  // The list does not own its cameras: each has to leave through onDisable() before it is
  // destroyed, or its pointer dangles.
  static std::vector<Camera*> cams;
  return cams;
}
}  // namespace

void Camera::visit(FieldVisitor& v) {
  field(v, "fieldOfView", fieldOfView);
  field(v, "nearClipPlane", nearClipPlane);
  field(v, "farClipPlane", farClipPlane);
  field(v, "orthographic", orthographic);
  field(v, "orthographicSize", orthographicSize);
  field(v, "depth", depth);
  field(v, "clearFlags", clearFlags);
  field(v, "backgroundColor", backgroundColor);
  field(v, "cullingMask", cullingMask);
  field(v, "rect", rect);
  field(v, "layerCullDistances", layerCullDistances);
  field(v, "targetTexture", targetTexture);
  field(v, "bloom", bloom);
  field(v, "renderOnDemandOnly", renderOnDemandOnly);
}

void Camera::onEnable() {
  auto& r = registry();
  // The search keeps a camera that is enabled twice from being listed twice.
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
  // Stable by depth: equal depths keep their enable order.
  std::stable_sort(r.begin(), r.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
}

void Camera::onDisable() {
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

Camera* Camera::main() {
  for (Camera* c : allCameras()) {
    // The list is in depth order, so among several tagged cameras the one with the lowest depth
    // wins.
    if (c->gameObject()->compareTag(kMainCameraTag)) return c;
  }
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
  // Callers receive the live list; enabling or disabling a camera while looping over it can
  // invalidate their iterators.
  auto& r = registry();
  // Depth may have been changed since enabling. Usually nothing did: then this is one pass
  // and no allocation; otherwise an insertion sort, stable like the sort at enabling.
  const auto byDepth = [](const Camera* a, const Camera* b) { return a->depth < b->depth; };
  if (!std::is_sorted(r.begin(), r.end(), byDepth)) {
    // Each camera moves left past deeper ones: depths 0, 5, 2 become 0, 2, 5 after one swap.
    for (size_t i = 1; i < r.size(); ++i)
      for (size_t j = i; j > 0 && byDepth(r[j], r[j - 1]); --j) std::swap(r[j], r[j - 1]);
  }
  return r;
}

void Camera::render() {
  if (RenderModule* m = RenderModule::current()) m->renderCamera(*this);
}

void Camera::setTargetTexture(std::shared_ptr<Texture> t) {
  targetTexture.set(std::move(t));
}

void Camera::setCullDistance(int layer, float metres) {
  if (layer < 0 || layer >= kRenderLayerCount) return;
  // Grows a short list to full length, with 0 for the layers not set yet, so the index below is
  // valid.
  if (layerCullDistances.size() < kRenderLayerCount)
    layerCullDistances.resize(kRenderLayerCount, 0.0f);
  layerCullDistances[static_cast<size_t>(layer)] = metres;
}

int Camera::pixelWidth() const {
  // The cast drops the fraction: a width of 101 with a rect width of 0.5 gives 50.
  if (const Texture* t = target()) return static_cast<int>(t->width() * rect.width);
  RenderModule* m = RenderModule::current();
  return m ? static_cast<int>(m->screenWidth() * rect.width) : 0;
}

int Camera::pixelHeight() const {
  if (const Texture* t = target()) return static_cast<int>(t->height() * rect.height);
  RenderModule* m = RenderModule::current();
  return m ? static_cast<int>(m->screenHeight() * rect.height) : 0;
}

namespace {
void targetSize(const Camera& c, int& w, int& h) {
  if (const Texture* t = c.target()) {
    w = t->width();
    h = t->height();
    return;
  }
  RenderModule* m = RenderModule::current();
  // Without a render module the size is 1 × 1, whereas pixelWidth() and pixelHeight() return 0.
  w = m ? m->screenWidth() : 1;
  h = m ? m->screenHeight() : 1;
}
}  // namespace

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
  RenderCamera rc;
  // Converted anew on each call, so the result follows the present transform and fields.
  toRenderCamera(rc);
  int w = 1, h = 1;
  targetSize(*this, w, h);
  return CameraMath::worldToScreen(rc, w, h, world);
}

Ray Camera::screenPointToRay(Vec2 screen) const {
  RenderCamera rc;
  toRenderCamera(rc);
  int w = 1, h = 1;
  targetSize(*this, w, h);
  return CameraMath::screenPointToRay(rc, w, h, screen);
}

void Camera::toRenderCamera(RenderCamera& out) const {
  const Transform& t = transform();
  out.position = t.position();
  out.rotation = t.rotation();
  out.orthographic = orthographic;
  out.fieldOfView = fieldOfView;
  out.orthographicSize = orthographicSize;
  out.nearClip = nearClipPlane;
  out.farClip = farClipPlane;
  out.viewport = rect;
  // The field can hold a number outside the range; 7 becomes 3 and -1 becomes 0 before the cast.
  out.clearFlags = static_cast<ClearFlags>(std::clamp(clearFlags, 0, 3));
  out.backgroundColor = backgroundColor;
  out.cullingMask = static_cast<uint32_t>(cullingMask);
  // Clears values left in a reused output, since the camera's list may be shorter than the array;
  // surplus list entries are ignored.
  out.layerCullDistances.fill(0.0f);
  for (size_t i = 0; i < layerCullDistances.size() && i < out.layerCullDistances.size(); ++i) {
    out.layerCullDistances[i] = layerCullDistances[i];
  }
  Texture* tex = targetTexture.get();
  // A texture that is not a render target is passed on as null.
  out.target = (tex && tex->isRenderTarget()) ? tex : nullptr;
  out.bloom = bloom;
}

}  // namespace eng
