#pragma once
// A model file loaded into memory: its node tree (names, local transforms, which mesh each
// node draws), the meshes with their materials, the textures, the skins and the animation
// clips. Loaded once per path and shared ("Model" resources); building it into a scene makes
// one child object per node (see ModelBuilder). Everything is already in the engine's
// coordinates (left-handed, y up, z forward) and its texture convention (v from the bottom).
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/math/types.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace eng {

struct ModelNode {
  std::string name;  // unique among its siblings
  int parent = -1;   // index into nodes; -1 for a top node (a child of the model's object)
  std::vector<int> children;
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1.0f};
  int mesh = -1;  // index into meshes
};

struct ModelMesh {
  std::shared_ptr<Mesh> mesh;  // skinned meshes carry their bone weights and bind poses
  std::vector<std::shared_ptr<Material>> materials;  // one per sub-mesh
  int skin = -1;                                     // index into skins
};

struct ModelSkin {
  std::string name;
  std::vector<int> bones;  // node indices, in the order of the mesh's bind poses
};

class ModelAsset {
 public:
  static constexpr const char* kAssetKind = "Model";

  std::string path;
  std::vector<ModelNode> nodes;
  std::vector<int> topNodes;
  std::vector<ModelMesh> meshes;
  std::vector<ModelSkin> skins;
  std::vector<std::shared_ptr<Material>> materials;
  std::vector<std::shared_ptr<Texture>> textures;
  std::vector<std::shared_ptr<AnimationClip>> clips;

  // Reads a .gltf or .glb file; null with `error` set (one sentence) when it cannot be used,
  // and then nothing of it is kept. External buffers and images are read from the file's
  // folder (or below it).
  static std::shared_ptr<ModelAsset> fromFile(const std::string& filePath, const std::string& path,
                                              std::string& error);
  // The same from bytes in memory; `folder` is where external files would be (empty: none).
  static std::shared_ptr<ModelAsset> fromBytes(std::span<const uint8_t> bytes,
                                               const std::string& folder, const std::string& path,
                                               std::string& error);

  // "Body/WheelFR": the node's names from its top node, as found below the model's object.
  std::string nodePath(int node) const;
  int findNode(std::string_view path) const;
  const AnimationClip* findClip(std::string_view name) const;
  int triangleCount() const;
};

}  // namespace eng
