/*
 * Keeps nodes, meshes and skins in vectors and links them by index, so links hold when a vector
 * grows, though a Node& from nodeAt() may not outlast the next node(). Parents must be added
 * before their children. Materials and images are linked by name and checked when problems() runs,
 * so they may be set later.
 */
#include "tools/modelgen/model.h"

#include <sstream>

namespace modelgen {

int Model::node(const std::string& name, int parent, Vec3 translation) {
  Node n;
  n.name = name;
  n.translation = translation;
  nodes_.push_back(std::move(n));
  const int index = static_cast<int>(nodes_.size() - 1);
  if (parent < 0)
    roots_.push_back(index);
  else
    nodes_[parent].children.push_back(index);
  return index;
}

int Model::addMesh(Mesh mesh) {
  meshes_.push_back(std::move(mesh));
  return static_cast<int>(meshes_.size() - 1);
}

int Model::meshNode(const std::string& name, int parent, Vec3 translation, MeshData mesh) {
  const int n = node(name, parent, translation);
  Mesh m;
  m.name = name;
  m.data = std::move(mesh);
  nodes_[n].mesh = addMesh(std::move(m));
  return n;
}

int Model::addSkin(Skin s) {
  skins_.push_back(std::move(s));
  return static_cast<int>(skins_.size() - 1);
}

// Walks one level per path part. When siblings share a name the last one added wins, since the
// inner loop runs on; an empty path has no parts and gives −1.
int Model::find(const std::string& path) const {
  std::vector<std::string> parts;
  std::stringstream ss(path);
  for (std::string p; std::getline(ss, p, '/');) parts.push_back(p);
  const std::vector<int>* level = &roots_;
  int found = -1;
  for (const std::string& p : parts) {
    found = -1;
    for (int i : *level)
      if (nodes_[i].name == p) found = i;
    if (found < 0) return -1;
    level = &nodes_[found].children;
  }
  return found;
}

std::vector<std::string> Model::problems() const {
  std::vector<std::string> out;
  for (const Mesh& m : meshes_) {
    if (m.data.empty()) out.push_back("mesh " + m.name + " has no triangles");
    for (const auto& [material, s] : m.data.surfaces)
      if (!materials_.count(material))
        out.push_back("mesh " + m.name + " names an undefined material " + material);
  }
  // An empty image name means no texture and passes.
  for (const auto& [name, mat] : materials_) {
    for (const std::string& img : {mat.baseColorImage, mat.emissiveImage})
      if (!img.empty() && !images_.count(img))
        out.push_back("material " + name + " names an undefined image " + img);
  }
  return out;
}

}  // namespace modelgen
