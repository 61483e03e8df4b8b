/*
 * Holds a mesh's vertex attributes and per-sub-mesh index lists on the CPU, under an id from the
 * GPU resource registry. Setters copy the caller's data in and call touch() to mark the change.
 * Indices are checked against the current vertices, so vertices are set before triangles.
 * Model-space bounds follow the vertices, while boneBoxes are worked out on request and cached
 * against revision_.
 */
#include "engine/render/mesh.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/gpu_resource.h"
#include "engine/render/render_types.h"

namespace eng {

namespace {
// Resizing keeps the vector's storage when it is large enough, so a mesh rebuilt often does not
// allocate each time.
template <class T>
void assignInPlace(std::vector<T>& dst, std::span<const T> src) {
  dst.resize(src.size());
  std::copy(src.begin(), src.end(), dst.begin());
}
}  // namespace

Mesh::Mesh(std::string name) : id_(GpuResourceRegistry::nextId()), name_(std::move(name)) {
  // One sub-mesh exists from the start, so setTriangles works on index 0 without setSubMeshCount.
  subMeshes_.resize(1);
}

Mesh::~Mesh() {
  GpuResourceRegistry::release(id_);
}

// The copy takes an id of its own, because each destructor releases its id and a shared one would
// be released under the other mesh.
Mesh::Mesh(const Mesh& other)
    : id_(GpuResourceRegistry::nextId()),
      name_(other.name_),
      vertices_(other.vertices_),
      normals_(other.normals_),
      colors_(other.colors_),
      uv_(other.uv_),
      tangents_(other.tangents_),
      boneWeights_(other.boneWeights_),
      bindposes_(other.bindposes_),
      subMeshes_(other.subMeshes_),
      bounds_(other.bounds_),
      dynamic_(other.dynamic_),
      topology_(other.topology_) {}

// Keeps this mesh's id_ and marks the new contents with touch() instead.
Mesh& Mesh::operator=(const Mesh& other) {
  if (this == &other) return *this;
  name_ = other.name_;
  vertices_ = other.vertices_;
  normals_ = other.normals_;
  colors_ = other.colors_;
  uv_ = other.uv_;
  tangents_ = other.tangents_;
  boneWeights_ = other.boneWeights_;
  bindposes_ = other.bindposes_;
  subMeshes_ = other.subMeshes_;
  bounds_ = other.bounds_;
  dynamic_ = other.dynamic_;
  topology_ = other.topology_;
  touch();
  return *this;
}

// Existing index lists are not rechecked here, so a caller that shortens the vertex list must
// empty or replace them.
void Mesh::setVertices(std::span<const Vec3> v) {
  assignInPlace(vertices_, v);
  // Bounds follow the vertices so that culling never uses stale extents.
  recalculateBounds();
  touch();
}

void Mesh::setNormals(std::span<const Vec3> n) {
  assignInPlace(normals_, n);
  touch();
}

void Mesh::setColors(std::span<const Color> c) {
  assignInPlace(colors_, c);
  touch();
}

void Mesh::setUv(std::span<const Vec2> uv) {
  assignInPlace(uv_, uv);
  touch();
}

void Mesh::setTangents(std::span<const Vec4> t) {
  assignInPlace(tangents_, t);
  touch();
}

void Mesh::setBoneWeights(std::span<const BoneWeights> w) {
  assignInPlace(boneWeights_, w);
  touch();
}

void Mesh::setBindposes(std::span<const Mat4> b) {
  // Too many bones leaves the previous bind poses in place.
  if (b.size() > static_cast<size_t>(kMaxBones)) {
    Log::error("Mesh '" + name_ + "': " + std::to_string(b.size()) + " bones, more than the " +
               std::to_string(kMaxBones) + " a skinned mesh may have");
    return;
  }
  assignInPlace(bindposes_, b);
  touch();
}

void Mesh::setSubMeshCount(int count) {
  // At least one sub-mesh remains; shrinking drops the last ones with their indices, and growing
  // adds empty ones.
  subMeshes_.resize(static_cast<size_t>(std::max(1, count)));
  touch();
}

std::span<const uint32_t> Mesh::triangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) return {};
  return subMeshes_[static_cast<size_t>(subMesh)];
}

// touch() runs before the caller writes, so fetch the span again for each round of edits. Written
// indices are not range-checked, and the span cannot change the list's length.
std::span<uint32_t> Mesh::editTriangles(int subMesh) {
  if (subMesh < 0 || subMesh >= subMeshCount()) return {};
  touch();
  return subMeshes_[static_cast<size_t>(subMesh)];
}

// All checks run before anything is stored, so a failed call leaves the old list intact. Seven
// indices fail for lines and for triangles alike; an empty list passes and clears the sub-mesh.
bool Mesh::setTriangles(std::span<const uint32_t> indices, int subMesh) {
  if (subMesh < 0 || subMesh >= subMeshCount()) {
    Log::error("Mesh '" + name_ + "': sub-mesh " + std::to_string(subMesh) + " does not exist (" +
               std::to_string(subMeshCount()) + " sub-meshes)");
    return false;
  }
  const size_t per = topology_ == MeshTopology::Lines ? 2 : 3;
  if (indices.size() % per != 0) {
    Log::error("Mesh '" + name_ + "': index list length " + std::to_string(indices.size()) +
               " is not a multiple of " + std::to_string(per));
    return false;
  }
  const uint32_t n = static_cast<uint32_t>(vertices_.size());
  for (uint32_t i : indices) {
    if (i >= n) {
      Log::error("Mesh '" + name_ + "': triangle index " + std::to_string(i) +
                 " is out of range for " + std::to_string(n) + " vertices");
      return false;
    }
  }
  assignInPlace(subMeshes_[static_cast<size_t>(subMesh)], indices);
  touch();
  return true;
}

int Mesh::indexCount() const {
  size_t n = 0;
  for (const auto& s : subMeshes_) n += s.size();
  return static_cast<int>(n);
}

void Mesh::setTopology(MeshTopology t) {
  if (t == topology_) return;
  topology_ = t;
  // Indices grouped in threes mean nothing in pairs, so the lists are emptied; set the topology
  // before the triangles.
  for (auto& s : subMeshes_) s.clear();
  touch();
}

// Sums face normals at shared vertices, across sub-meshes too, for smooth shading. Vertices
// without a usable triangle, and those of line meshes, end up pointing along +Y.
void Mesh::recalculateNormals() {
  normals_.assign(vertices_.size(), Vec3(0.0f));
  for (const auto& tris : subMeshes_) {
    if (topology_ == MeshTopology::Lines) break;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      const Vec3& a = vertices_[tris[i]];
      const Vec3& b = vertices_[tris[i + 1]];
      const Vec3& c = vertices_[tris[i + 2]];
      // Unnormalised: its length is twice the area, which weights the average.
      Vec3 n = glm::cross(b - a, c - a);
      normals_[tris[i]] += n;
      normals_[tris[i + 1]] += n;
      normals_[tris[i + 2]] += n;
    }
  }
  for (Vec3& n : normals_) {
    float len = glm::length(n);
    n = len > 1e-12f ? n / len : Vec3(0.0f, 1.0f, 0.0f);
  }
  touch();
}

// Gives one box per bone, around the unposed vertices it influences, plus a last box for vertices
// that no bone moves. The revision is stored before the skinning test, so an empty result is
// cached as well.
std::span<const Mesh::BoneBox> Mesh::boneBoxes() const {
  if (boneBoxesRevision_ == revision_) return boneBoxes_;
  boneBoxesRevision_ = revision_;
  boneBoxes_.clear();
  if (!isSkinned()) return boneBoxes_;
  const size_t bones = bindposes_.size();
  boneBoxes_.resize(bones + 1);
  auto add = [&](size_t slot, Vec3 p) {
    BoneBox& b = boneBoxes_[slot];
    if (b.used) {
      b.box.encapsulate(p);
    } else {
      // The first point starts the box; growing a default one would pull in the origin.
      b.box = {p, Vec3(0.0f)};
      b.used = true;
    }
  };
  for (size_t v = 0; v < vertices_.size(); ++v) {
    const BoneWeights& w = boneWeights_[v];
    // As the GPU reads them: weights in 1/255 steps, indices clamped to the bone list; a
    // vertex whose weights all round to nothing stays where it is.
    bool moved = false;
    for (int k = 0; k < 4; ++k) {
      if (!(w.weights[k] > 0.0f)) continue;
      add(std::min<size_t>(w.bones[k], bones - 1), vertices_[v]);
      // A weight of 0.001 scales to 0.255 and rounds to nothing, while 0.002 gives 0.51 and
      // counts. The faint weight still enlarges its bone's box, and the vertex joins the last box
      // too if no weight counts.
      moved = moved || w.weights[k] * 255.0f >= 0.5f;
    }
    if (!moved) add(bones, vertices_[v]);
  }
  return boneBoxes_;
}

void Mesh::recalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  Vec3 lo = vertices_[0], hi = vertices_[0];
  for (const Vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Bounds::fromMinMax(lo, hi);
}

// Name, id, topology, dynamic flag and the number of sub-meshes survive, so the mesh can be
// refilled directly.
void Mesh::clear() {
  vertices_.clear();
  normals_.clear();
  colors_.clear();
  uv_.clear();
  tangents_.clear();
  boneWeights_.clear();
  bindposes_.clear();
  for (auto& s : subMeshes_) s.clear();
  bounds_ = {};
  touch();
}

// poseBounds, when set, replaces the mesh's own bounds; both are taken as model space. Without it,
// item.mesh must not be null.
Bounds worldBounds(const DrawItem& item) {
  return (item.poseBounds ? *item.poseBounds : item.mesh->bounds()).transformed(item.model);
}

}  // namespace eng
