#pragma once
// A model as the tool assembles it before writing: named nodes in a hierarchy (the names are
// the paths that templates address), meshes, materials, embedded images, and optionally a
// skin with animation clips. Everything is in the game's axes; the glTF writer converts.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <string>
#include <vector>

#include "tools/modelgen/mesh_builder.h"

namespace modelgen {

using Vec4 = glm::dvec4;
using Quat = glm::dquat;  // w, x, y, z

struct MaterialDef {
  Vec4 baseColor{1, 1, 1, 1};
  double metallic = 0.0;
  double roughness = 0.7;
  Vec3 emissive{0, 0, 0};
  enum class Alpha { Opaque, Blend, Mask } alpha = Alpha::Opaque;
  bool doubleSided = false;
  std::string baseColorImage;  // name of an image of the model, or empty
  std::string emissiveImage;
};

struct Node {
  std::string name;
  Vec3 translation{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1, 1, 1};
  int mesh = -1;
  int skin = -1;
  std::vector<int> children;
};

// Per-vertex skinning of a skinned mesh: four joints and weights per vertex, in the order of
// the mesh's surfaces and vertices.
struct SkinWeights {
  std::vector<glm::u16vec4> joints;
  std::vector<glm::vec4> weights;
};

struct Skin {
  std::string name;
  std::vector<int> joints;  // node indices
  std::vector<glm::dmat4> inverseBind;
};

struct Channel {
  int node = -1;
  enum class Path { Translation, Rotation, Scale } path = Path::Rotation;
  bool step = false;  // step interpolation instead of linear
  std::vector<double> times;
  std::vector<Vec4> values;  // xyz for translation and scale, xyzw for rotation
};

struct Clip {
  std::string name;
  std::vector<Channel> channels;
};

struct Mesh {
  std::string name;
  MeshData data;
  bool skinned = false;
  SkinWeights skinWeights;  // used when skinned
};

class Model {
 public:
  explicit Model(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  // Adds a node under `parent` (−1: a root); returns its index.
  int node(const std::string& name, int parent = -1, Vec3 translation = Vec3(0));
  // Adds a node that draws `mesh`.
  int meshNode(const std::string& name, int parent, Vec3 translation, MeshData mesh);
  int addMesh(Mesh mesh);
  void setMaterial(const std::string& name, MaterialDef m) { materials_[name] = std::move(m); }
  void setImage(const std::string& name, std::vector<uint8_t> png) {
    images_[name] = std::move(png);
  }
  int addSkin(Skin s);
  void addClip(Clip c) { clips_.push_back(std::move(c)); }

  Node& nodeAt(int i) { return nodes_[i]; }
  const std::vector<Node>& nodes() const { return nodes_; }
  const std::vector<int>& roots() const { return roots_; }
  const std::vector<Mesh>& meshes() const { return meshes_; }
  const std::map<std::string, MaterialDef>& materials() const { return materials_; }
  const std::map<std::string, std::vector<uint8_t>>& images() const { return images_; }
  const std::vector<Skin>& skins() const { return skins_; }
  const std::vector<Clip>& clips() const { return clips_; }
  // Index of the node at a slash-separated path from a root, or −1.
  int find(const std::string& path) const;
  // Reports what a model is missing (a material or image a surface names); empty if none.
  std::vector<std::string> problems() const;

 private:
  std::string name_;
  std::vector<Node> nodes_;
  std::vector<int> roots_;
  std::vector<Mesh> meshes_;
  std::map<std::string, MaterialDef> materials_;
  std::map<std::string, std::vector<uint8_t>> images_;
  std::vector<Skin> skins_;
  std::vector<Clip> clips_;
};

}  // namespace modelgen
