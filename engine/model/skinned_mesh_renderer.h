#pragma once
// Draws a skinned mesh: its vertices follow the bones (objects of the scene, usually a model's
// node tree posed by an Animator), up to four bones per vertex, blended on the GPU. The mesh
// holds the bone weights and the bind poses; `bones` lists the objects in the same order.
//
// Culling uses the mesh's bounds at bind time placed at this object; a character whose bones
// wander far from there (root motion) should move this object instead.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/draw_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

class SkinnedMeshRenderer : public Component, public DrawSource {
  ENG_COMPONENT(SkinnedMeshRenderer, Component)

 public:
  AssetRef<Mesh> sharedMesh;                        // scene field "mesh"
  std::vector<AssetRef<Material>> sharedMaterials;  // scene field "materials", one per sub-mesh
  std::vector<Handle<GameObject>> bones;            // in the order of the mesh's bind poses
  bool castShadows = true;
  bool receiveShadows = true;

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;

  void collectDrawItems(std::vector<DrawItem>& out) override;

  // The matrices of the last drawn pose, one per bone (mesh space at bind time to mesh space
  // now); empty before the first frame. For tests and debug views.
  const std::vector<Mat4>& skinMatrices() const { return skin_; }
  // Computes the pose matrices from the bones' current transforms; false when the renderer
  // has no usable mesh (then nothing draws).
  bool updateSkin();

 private:
  std::vector<Mat4> skin_;
  bool warned_ = false;
};

}  // namespace eng
