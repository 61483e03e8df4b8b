#pragma once
// Draws its object's MeshFilter mesh with one material per sub-mesh. `sharedMaterials` are
// the assets (changing one changes every user); `material()` / `materials()` give this
// renderer its own copies, made on first use, so per-renderer changes do not leak.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/bounds.h"
#include "engine/render/material.h"

namespace eng {

class MeshFilter;

class MeshRenderer : public Component {
  ENG_COMPONENT(MeshRenderer, Component)

 public:
  std::vector<AssetRef<Material>> sharedMaterialRefs;  // scene field "materials"
  bool castShadows = true;
  bool receiveShadows = true;

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;

  // The first material, this renderer's own copy (made on first call).
  Material* material();
  void setMaterial(std::shared_ptr<Material> m);
  // The first shared material (the asset).
  Material* sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> m);
  // Own copies of every material.
  const std::vector<std::shared_ptr<Material>>& materials();
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> m);
  int materialCount() const;
  // The material drawn for slot i (own copy when made, else the asset).
  const Material* drawnMaterial(int i) const;

  // World-space bounds of the mesh, as culling sees them.
  Bounds bounds() const;
  // Seen by at least one camera in the last rendered frame. Headless runs decide this each
  // frame only where a component on the object listens for it; elsewhere it is tested when
  // asked, against the cameras of the last frame.
  bool isVisible() const;

  static const std::vector<MeshRenderer*>& allRenderers();
  // Drawn as part of a static batch (see StaticBatcher) rather than on its own.
  bool isBatched() const { return batched_; }

 private:
  friend class RenderModule;
  friend class StaticBatcher;
  std::vector<std::shared_ptr<Material>> own_;
  bool visible_ = false;
  bool seenThisFrame_ = false;
  bool batched_ = false;
  bool movedWhileStatic_ = false;  // left its static batch for good
  bool visibilityDecided_ = true;  // visible_ is kept by the render module each frame
};

}  // namespace eng
