/*
 * Answers queries on a loaded model by linear scans. Paths are not stored: nodePath rebuilds one
 * from the parent links, so findNode walks up from each node it tests.
 */
#include "engine/model/model_asset.h"

namespace eng {

std::string ModelAsset::nodePath(int node) const {
  std::string p;
  for (int n = node; n >= 0 && static_cast<size_t>(n) < nodes.size();
       n = nodes[static_cast<size_t>(n)].parent)
    p = p.empty() ? nodes[static_cast<size_t>(n)].name
                  : nodes[static_cast<size_t>(n)].name + "/" + p;
  return p;
}

int ModelAsset::findNode(std::string_view path) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodePath(static_cast<int>(i)) == path) return static_cast<int>(i);
  return -1;
}

const AnimationClip* ModelAsset::findClip(std::string_view name) const {
  for (const auto& c : clips)
    if (c->name == name) return c.get();
  return nullptr;
}

int ModelAsset::triangleCount() const {
  int n = 0;
  // Counts each mesh once, however many nodes draw it.
  for (const ModelMesh& m : meshes) n += m.mesh->indexCount() / 3;
  return n;
}

}  // namespace eng
