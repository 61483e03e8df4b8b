#pragma once
// A triangle mesh in CPU memory: positions, normals, tangents, vertex colours, texture
// coordinates, bone weights with their bind poses (skinned meshes) and one triangle list per
// sub-mesh (one material each). The GPU backend mirrors it lazily: every
// change moves the revision on, and the next frame re-uploads.
//
// Winding: triangles are clockwise seen from the side their normal points to (left-handed
// world, y up, z forward), so a normal is cross(b - a, c - a) normalised.
//
// Copying a mesh makes an independent mesh (a new id), which is how a holder gets its own
// mutable copy of a shared asset.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/types.h"

namespace eng {

// How the index lists are read: three per triangle, or two per line segment (debug lines).
enum class MeshTopology { Triangles, Lines };

// Up to four bones moving a vertex of a skinned mesh: indices into the skin's bone list and
// their weights (summing to 1; unused slots weigh 0).
struct BoneWeights {
  uint8_t bones[4] = {0, 0, 0, 0};
  float weights[4] = {0, 0, 0, 0};
};

class Mesh {
 public:
  static constexpr const char* kAssetKind = "Mesh";
  explicit Mesh(std::string name = {});
  ~Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);

  uint64_t id() const { return id_; }
  uint64_t revision() const { return revision_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  // Attribute arrays. Setting the vertices also recalculates the bounds. Setting copies into the
  // existing storage, so rewriting a same-sized array every frame does not allocate. Normals,
  // colours and uvs whose length differs from the vertex count are ignored by the renderer
  // (defaults: up, white, zero).
  std::span<const Vec3> vertices() const { return vertices_; }
  void setVertices(std::span<const Vec3> v);
  std::span<const Vec3> normals() const { return normals_; }
  void setNormals(std::span<const Vec3> n);
  std::span<const Color> colors() const { return colors_; }
  void setColors(std::span<const Color> c);
  std::span<const Vec2> uv() const { return uv_; }
  void setUv(std::span<const Vec2> uv);
  // xyz along the texture's u direction, w the handedness of the bitangent (+1 or -1).
  std::span<const Vec4> tangents() const { return tangents_; }
  void setTangents(std::span<const Vec4> t);

  // Skinning: per-vertex bone weights, and for each bone the matrix from the mesh's space to
  // the bone's space at bind time (the inverse of the bone's bind pose). The drawing side
  // supplies the bones' current poses.
  static constexpr int kMaxBones = 64;  // per mesh, what the GPU backend skins
  std::span<const BoneWeights> boneWeights() const { return boneWeights_; }
  void setBoneWeights(std::span<const BoneWeights> w);
  std::span<const Mat4> bindposes() const { return bindposes_; }
  void setBindposes(std::span<const Mat4> b);
  bool isSkinned() const { return !bindposes_.empty() && boneWeights_.size() == vertices_.size(); }
  // Where each bone's vertices lie: per bone the box (mesh space at bind time) around every
  // vertex it moves at all, then one more entry for the vertices that no bone moves (the GPU
  // leaves them in place). A skin's posed bounds are these boxes each carried by its bone's
  // matrix: every posed vertex is a weighted mean of its bones' images of it, so it lies in
  // the box around their placed boxes. `used` is false where a bone moves no vertex. Made
  // when first asked after a change; empty for a mesh that is not skinned.
  struct BoneBox {
    Bounds box;
    bool used = false;
  };
  std::span<const BoneBox> boneBoxes() const;
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

  // Triangles, three vertex indices each (two per segment for a line mesh). Indices must be
  // below the vertex count: a list that is not is refused with an error and the old one stays.
  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void setSubMeshCount(int count);
  std::span<const uint32_t> triangles(int subMesh = 0) const;
  bool setTriangles(std::span<const uint32_t> indices, int subMesh = 0);
  MeshTopology topology() const { return topology_; }
  // Changing the topology drops the index lists.
  void setTopology(MeshTopology t);
  // Total index count over all sub-meshes.
  int indexCount() const;

  // Smooth normals from the triangles (area-weighted), one per vertex.
  void recalculateNormals();
  void recalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  void setBounds(const Bounds& b) { bounds_ = b; }

  // In-place writing of the arrays as they are (a ring buffer rewritten a few entries at a
  // time: skid marks), without copying them. Sizes cannot change this way; the caller keeps
  // every index below the vertex count and sets the bounds. Each call moves the revision on.
  std::span<Vec3> editVertices() {
    touch();
    return vertices_;
  }
  std::span<Vec3> editNormals() {
    touch();
    return normals_;
  }
  std::span<Color> editColors() {
    touch();
    return colors_;
  }
  std::span<Vec2> editUv() {
    touch();
    return uv_;
  }
  // Empty for a sub-mesh that does not exist.
  std::span<uint32_t> editTriangles(int subMesh = 0);

  // A hint that the mesh is rewritten often (dents, skid marks): the backend keeps its
  // buffers for streaming.
  void markDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }

  // Removes every vertex, attribute and triangle.
  void clear();

 private:
  void touch() { ++revision_; }

  uint64_t id_;
  uint64_t revision_ = 1;
  std::string name_;
  std::vector<Vec3> vertices_;
  std::vector<Vec3> normals_;
  std::vector<Color> colors_;
  std::vector<Vec2> uv_;
  std::vector<Vec4> tangents_;
  std::vector<BoneWeights> boneWeights_;
  std::vector<Mat4> bindposes_;
  std::vector<std::vector<uint32_t>> subMeshes_;
  Bounds bounds_;
  mutable std::vector<BoneBox> boneBoxes_;
  mutable uint64_t boneBoxesRevision_ = 0;  // revision_ the boxes were made at
  bool dynamic_ = false;
  MeshTopology topology_ = MeshTopology::Triangles;
};

}  // namespace eng
