/*
 * Keeps the list of enabled renderers and resolves the material of each slot. Materials live in
 * two parallel lists, own copies and shared references: an own entry that is not null hides the
 * shared one at the same index, and setting shared materials drops all own copies. Visibility is
 * either a stored flag or a question to the render module.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/render_module.h"

namespace eng {

namespace {
std::vector<MeshRenderer*>& registry() {
  static std::vector<MeshRenderer*> r;
  return r;
}
}  // namespace

void MeshRenderer::visit(FieldVisitor& v) {
  field(v, "materials", sharedMaterialRefs);
  field(v, "castShadows", castShadows);
  field(v, "receiveShadows", receiveShadows);
}

void MeshRenderer::onEnable() {
  // The search keeps a renderer from being listed twice if it is enabled again without a disable
  // between.
  auto& r = registry();
  if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void MeshRenderer::onDisable() {
  batched_ = false;
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  if (visible_) {
    // An object that stops drawing is no longer seen.
    visible_ = false;
    for (size_t i = 0; i < gameObject()->componentCount(); ++i) {
      gameObject()->componentAt(i)->onBecameInvisible();
    }
  }
}

// When the flag is not maintained per frame, the render module tests on demand; without a module
// the last stored flag is the answer.
bool MeshRenderer::isVisible() const {
  if (visibilityDecided_) return visible_;
  const RenderModule* m = RenderModule::current();
  return m ? m->seenByLastViews(*this) : visible_;
}

const std::vector<MeshRenderer*>& MeshRenderer::allRenderers() {
  return registry();
}

Material* MeshRenderer::material() {
  if (sharedMaterialRefs.empty() && own_.empty()) return nullptr;
  if (own_.empty() || !own_[0]) {
    // Only slot 0 is needed here; slots beyond the end of own_ still draw their shared material.
    own_.resize(std::max<size_t>(own_.size(), 1));
    if (!sharedMaterialRefs.empty() && sharedMaterialRefs[0]) {
      own_[0] = std::make_shared<Material>(*sharedMaterialRefs[0].get());
    }
  }
  return own_[0].get();
}

void MeshRenderer::setMaterial(std::shared_ptr<Material> m) {
  // The other slots are created null, so they keep falling back to the shared materials.
  if (own_.empty()) own_.resize(std::max<size_t>(sharedMaterialRefs.size(), 1));
  own_[0] = std::move(m);
}

Material* MeshRenderer::sharedMaterial() const {
  if (!own_.empty() && own_[0]) return own_[0].get();
  return sharedMaterialRefs.empty() ? nullptr : sharedMaterialRefs[0].get();
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
  own_.clear();
  if (sharedMaterialRefs.empty()) sharedMaterialRefs.resize(1);
  sharedMaterialRefs[0].set(std::move(m));
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
  // Takes the longer of the two sizes, so own materials beyond the shared list are not cut off.
  own_.resize(std::max(own_.size(), sharedMaterialRefs.size()));
  for (size_t i = 0; i < sharedMaterialRefs.size(); ++i) {
    if (!own_[i] && sharedMaterialRefs[i]) {
      own_[i] = std::make_shared<Material>(*sharedMaterialRefs[i].get());
    }
  }
  return own_;
}

void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  own_.clear();
  sharedMaterialRefs.clear();
  for (auto& p : m) {
    sharedMaterialRefs.emplace_back();
    sharedMaterialRefs.back().set(std::move(p));
  }
}

int MeshRenderer::materialCount() const {
  return static_cast<int>(std::max(own_.size(), sharedMaterialRefs.size()));
}

const Material* MeshRenderer::drawnMaterial(int i) const {
  // A negative index turns into a huge size_t, fails both range tests and gives null.
  size_t k = static_cast<size_t>(i);
  if (k < own_.size() && own_[k]) return own_[k].get();
  return k < sharedMaterialRefs.size() ? sharedMaterialRefs[k].get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  const MeshFilter* f = gameObject()->getComponent<MeshFilter>();
  const Mesh* m = f ? f->drawnMesh() : nullptr;
  if (!m) return {transform().position(), Vec3(0.0f)};
  return m->bounds().transformed(transform().localToWorldMatrix());
}

}  // namespace eng
