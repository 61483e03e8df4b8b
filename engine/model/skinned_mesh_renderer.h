#pragma once
// Draws a skinned mesh: its vertices follow the bones (objects of the scene, usually a model's
// node tree posed by an Animator), up to four bones per vertex, blended on the GPU. The mesh
// holds the bone weights and the bind poses; `bones` lists the objects in the same order.
//
// Culling uses the bounds of the current pose (each bone's share of the mesh carried by that
// bone), so a limb raised or a body moved by its bones is not cut off when the mesh at bind
// time would be out of view.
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
  // The box around the last pose in this object's space (culling); the mesh's bounds before
  // the first pose.
  const Bounds& poseBounds() const { return poseBounds_; }

 private:
  std::vector<Mat4> skin_;
  Bounds poseBounds_;
  bool warned_ = false;
};

}  // namespace eng
