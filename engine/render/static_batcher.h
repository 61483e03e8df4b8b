#pragma once
// Static batching: the mesh renderers of objects marked static are merged into a few large
// world-space meshes, one per region of the ground (kRegionSize metres square) and material,
// so that a town of thousands of boxes draws in a few hundred calls and each region can still
// be culled on its own. The shadow maps get their own merged meshes per region, regardless of
// material (a depth pass needs positions only), so a region casts in one draw per cascade.
//
// The merged meshes follow the renderers: when a static renderer is enabled or disabled, or
// its mesh or material changes, the batches are built again on the next frame. A static object
// that moves leaves the batches for good and draws on its own (it may well move again).
// Renderers that cannot be merged (a transparent or dynamic mesh, line meshes) draw as usual.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/render/render_types.h"

namespace eng {

class Material;
class Mesh;
class MeshRenderer;

class StaticBatcher {
 public:
  static constexpr float kRegionSize = 256.0f;  // metres

  StaticBatcher();
  ~StaticBatcher();
  StaticBatcher(const StaticBatcher&) = delete;
  StaticBatcher& operator=(const StaticBatcher&) = delete;

  // Brings the batches up to date with the enabled renderers; true when they were rebuilt.
  bool update(std::span<MeshRenderer* const> renderers);
  // Appends the batches' draw items.
  void appendItems(std::vector<DrawItem>& out) const;
  // Drops every batch (the scene is going away).
  void clear();

  // A merged renderer and its world bounds (for the visibility callbacks).
  struct Source {
    MeshRenderer* renderer = nullptr;
    const Mesh* mesh = nullptr;
    uint64_t meshRevision = 0;
    uint64_t transformVersion = 0;
    std::vector<const Material*> materials;  // per drawn slot
    Bounds bounds;
  };
  const std::vector<Source>& sources() const { return sources_; }
  int batchCount() const { return static_cast<int>(batches_.size()); }

 private:
  struct Batch {
    std::shared_ptr<Mesh> mesh;
    const Material* material = nullptr;
    int layer = 0;
    bool receiveShadows = true;
    bool shadowOnly = false;
  };
  // Whether the renderer's slots can all be merged; fills its source record.
  static bool describe(MeshRenderer& r, Source& out);
  bool changed(std::span<MeshRenderer* const> renderers);
  void rebuild();

  std::vector<Source> sources_;
  std::vector<Batch> batches_;
  Source probe_;  // reused by the per-frame check
};

}  // namespace eng
