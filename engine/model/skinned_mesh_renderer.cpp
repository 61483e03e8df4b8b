/*
 * Turns the bones' current transforms into one matrix per bone and a box around the pose, then
 * emits draw items. collectDrawItems runs updateSkin first and emits nothing when that fails. The
 * items point into skin_ and poseBounds_ rather than copying them, so they rely on this component
 * staying alive and show whatever a later updateSkin writes.
 */
#include "engine/model/skinned_mesh_renderer.h"

#include "engine/core/log.h"
#include "engine/render/render_module.h"

namespace eng {

void SkinnedMeshRenderer::visit(FieldVisitor& v) {
  field(v, "mesh", sharedMesh);
  field(v, "materials", sharedMaterials);
  field(v, "bones", bones);
  field(v, "castShadows", castShadows);
  field(v, "receiveShadows", receiveShadows);
}

void SkinnedMeshRenderer::onEnable() {
  RenderModule::addDrawSource(this);
}

void SkinnedMeshRenderer::onDisable() {
  RenderModule::removeDrawSource(this);
}

bool SkinnedMeshRenderer::updateSkin() {
  const Mesh* mesh = sharedMesh.get();
  if (!mesh) return false;
  const auto bind = mesh->bindposes();
  if (!mesh->isSkinned() || bind.size() != bones.size()) {
    // Logs the mismatch once per component rather than at each collect.
    if (!warned_) {
      warned_ = true;
      Log::warning("SkinnedMeshRenderer on '" + gameObject()->path() + "': mesh '" + mesh->name() +
                   "' has " + std::to_string(bind.size()) + " bind poses for " +
                   std::to_string(bones.size()) + " bones; not drawn");
    }
    return false;
  }
  skin_.resize(bind.size());
  const Mat4 toMesh = transform().worldToLocalMatrix();
  for (size_t i = 0; i < bind.size(); ++i) {
    // A bone that is gone keeps the bind pose.
    GameObject* b = bones[i].get();
    // Read from the right: mesh space at bind time to bone space, to the world, to this object's
    // space. A bone still where it was bound gives the identity, so its vertices do not move.
    skin_[i] = b ? toMesh * b->transform().localToWorldMatrix() * bind[i] : Mat4(1.0f);
  }
  // Each bone's vertices placed by that bone; the vertices no bone moves stay put.
  const auto boxes = mesh->boneBoxes();
  bool any = false;
  Vec3 lo(0.0f), hi(0.0f);
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (!boxes[i].used) continue;
    // With 3 matrices, a box at index 3 has none and is taken unmoved.
    const Bounds placed = i < skin_.size() ? boxes[i].box.transformed(skin_[i]) : boxes[i].box;
    // The first used box sets both corners outright; merging it with the zero start values would
    // stretch the bounds to the origin.
    lo = any ? glm::min(lo, placed.min()) : placed.min();
    hi = any ? glm::max(hi, placed.max()) : placed.max();
    any = true;
  }
  poseBounds_ = any ? Bounds::fromMinMax(lo, hi) : mesh->bounds();
  return true;
}

void SkinnedMeshRenderer::collectDrawItems(std::vector<DrawItem>& out) {
  if (!updateSkin()) return;
  const Mesh* mesh = sharedMesh.get();
  const Mat4 model = transform().localToWorldMatrix();
  // Stops at the shorter list: 3 sub-meshes with 2 materials give at most 2 items.
  for (int i = 0; i < mesh->subMeshCount() && i < static_cast<int>(sharedMaterials.size()); ++i) {
    const Material* m = sharedMaterials[static_cast<size_t>(i)].get();
    if (!m) continue;
    DrawItem it;
    it.mesh = mesh;
    it.material = m;
    it.model = model;
    it.subMesh = i;
    it.layer = gameObject()->layer();
    it.castShadows = castShadows;
    it.receiveShadows = receiveShadows;
    it.skinMatrices = skin_.data();
    it.skinMatrixCount = static_cast<int>(skin_.size());
    it.poseBounds = &poseBounds_;
    out.push_back(it);
  }
}

}  // namespace eng
