#pragma once
// Builds a model's node tree into a scene: one child object per node under the given object,
// with the node's name and local transform; nodes with a mesh get a MeshFilter and a
// MeshRenderer (shared mesh and materials, so every copy of a model draws the same meshes),
// skinned ones a SkinnedMeshRenderer whose bones are the objects of the skin's nodes.
#include <string>

namespace eng {

class GameObject;
class ModelAsset;

class ModelBuilder {
 public:
  // Adds the tree below `root` and returns its number of objects.
  static int build(const ModelAsset& model, GameObject& root);
  // Loads "models/x.glb" through Resources and builds it; false with `error` set when the
  // model cannot be loaded (nothing is built then).
  static bool build(const std::string& modelPath, GameObject& root, std::string& error);
};

}  // namespace eng
