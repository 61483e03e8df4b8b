#include "engine/render/static_batcher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace eng {

namespace {

// The slots a renderer draws: slot i shows sub-mesh min(i, last) with material i (extra
// materials draw the last sub-mesh again, as the render module does).
int slotCount(const MeshRenderer& r, const Mesh& m) {
  return std::min(std::max(m.subMeshCount(), r.materialCount()), r.materialCount());
}

bool castsInto(const Material& m) {
  return m.blendMode() == BlendMode::Opaque && m.shader() && m.shader()->desc().lit;
}

// A merged mesh being filled.
struct Builder {
  std::vector<Vec3> positions, normals;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;
  std::vector<uint32_t> indices;
  bool withSurface = true;  // false: positions only (a shadow batch)

  void add(const Mesh& mesh, int subMesh, const Mat4& model) {
    const auto tris = mesh.triangles(subMesh);
    if (tris.empty()) return;
    const uint32_t base = static_cast<uint32_t>(positions.size());
    const auto v = mesh.vertices();
    const size_t n = v.size();
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    const auto srcN = mesh.normals();
    const auto srcUv = mesh.uv();
    const auto srcC = mesh.colors();
    for (size_t i = 0; i < n; ++i) {
      positions.push_back(Vec3(model * Vec4(v[i], 1.0f)));
      if (!withSurface) continue;
      const Vec3 nr = srcN.size() == n ? normalMatrix * srcN[i] : Vec3(0, 1, 0);
      const float len = glm::length(nr);
      normals.push_back(len > 0.0f ? nr / len : Vec3(0, 1, 0));
      uvs.push_back(srcUv.size() == n ? srcUv[i] : Vec2(0.0f));
      colors.push_back(srcC.size() == n ? srcC[i] : Color::white);
    }
    // A mirroring transform turns the winding over: swap two corners to keep the front face.
    const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
      indices.push_back(base + tris[i]);
      indices.push_back(base + (mirrored ? tris[i + 2] : tris[i + 1]));
      indices.push_back(base + (mirrored ? tris[i + 1] : tris[i + 2]));
    }
  }

  std::shared_ptr<Mesh> finish(const char* name) {
    auto m = std::make_shared<Mesh>(name);
    m->setVertices(positions);
    if (withSurface) {
      m->setNormals(normals);
      m->setUv(uvs);
      m->setColors(colors);
    }
    m->setTriangles(indices);
    return m;
  }
};

}  // namespace

StaticBatcher::StaticBatcher() = default;
StaticBatcher::~StaticBatcher() {
  clear();
}

void StaticBatcher::clear() {
  // Only enabled renderers can still be marked (disabling one unmarks it), and a merged one
  // may be gone by now: unmark through the live list.
  for (MeshRenderer* r : MeshRenderer::allRenderers()) r->batched_ = false;
  sources_.clear();
  batches_.clear();
}

bool StaticBatcher::describe(MeshRenderer& r, Source& out) {
  GameObject* o = r.gameObject();
  if (r.movedWhileStatic_ || !o->isStaticInHierarchy()) return false;
  const MeshFilter* f = o->getComponent<MeshFilter>();
  const Mesh* mesh = f ? f->drawnMesh() : nullptr;
  if (!mesh || mesh->isDynamic() || mesh->topology() != MeshTopology::Triangles) return false;
  if (mesh->vertexCount() == 0 || mesh->subMeshCount() == 0) return false;
  out.renderer = &r;
  out.mesh = mesh;
  out.meshRevision = mesh->revision();
  out.transformVersion = r.transform().version();
  out.materials.clear();
  const int slots = slotCount(r, *mesh);
  if (slots <= 0) return false;
  for (int i = 0; i < slots; ++i) {
    const Material* m = r.drawnMaterial(i);
    // Transparent surfaces are sorted by distance each frame: they stay on their own.
    if (!m || !m->shader() || m->blendMode() != BlendMode::Opaque) return false;
    out.materials.push_back(m);
  }
  return true;
}

bool StaticBatcher::changed(std::span<MeshRenderer* const> renderers) {
  // A walk over the enabled renderers each frame (no allocation once warm): what is static
  // can change without a renderer being enabled or disabled (a root marked at run time).
  size_t next = 0;
  for (MeshRenderer* r : renderers) {
    if (!describe(*r, probe_)) continue;
    if (next >= sources_.size()) return true;
    const Source& s = sources_[next++];
    if (s.renderer == r && probe_.transformVersion != s.transformVersion) {
      // A static object that moves once may move again (a gate, a barrier): it draws on its own
      // from now on rather than rebuilding the batches each frame.
      r->movedWhileStatic_ = true;
      return true;
    }
    if (s.renderer != r || probe_.mesh != s.mesh || probe_.meshRevision != s.meshRevision ||
        probe_.materials != s.materials)
      return true;
  }
  return next != sources_.size();
}

bool StaticBatcher::update(std::span<MeshRenderer* const> renderers) {
  if (!changed(renderers)) return false;
  for (MeshRenderer* r : renderers) r->batched_ = false;
  sources_.clear();
  for (MeshRenderer* r : renderers) {
    Source s;
    if (describe(*r, s)) sources_.push_back(std::move(s));
  }
  rebuild();
  return true;
}

void StaticBatcher::rebuild() {
  batches_.clear();
  // Keys: region, layer, receive flag and material for the camera; region and layer for the
  // shadow maps. Ordered maps keep the batches' order the same from run to run.
  using SurfaceKey = std::tuple<int, int, int, bool, const Material*>;
  using ShadowKey = std::tuple<int, int, int>;
  std::map<SurfaceKey, Builder> surfaces;
  std::map<ShadowKey, std::pair<Builder, const Material*>> shadows;
  for (Source& s : sources_) {
    MeshRenderer& r = *s.renderer;
    const Mat4 model = r.transform().localToWorldMatrix();
    s.bounds = s.mesh->bounds().transformed(model);
    const int rx = static_cast<int>(std::floor(s.bounds.center.x / kRegionSize));
    const int rz = static_cast<int>(std::floor(s.bounds.center.z / kRegionSize));
    const int layer = r.gameObject()->layer();
    const int lastSub = s.mesh->subMeshCount() - 1;
    for (size_t i = 0; i < s.materials.size(); ++i) {
      const Material* m = s.materials[i];
      const int sub = std::min(static_cast<int>(i), lastSub);
      surfaces[{rx, rz, layer, r.receiveShadows, m}].add(*s.mesh, sub, model);
      if (r.castShadows && castsInto(*m)) {
        auto& [b, mat] = shadows[{rx, rz, layer}];
        b.withSurface = false;
        if (!mat) mat = m;
        b.add(*s.mesh, sub, model);
      }
    }
    r.batched_ = true;
  }
  for (auto& [key, b] : surfaces) {
    Batch batch;
    batch.mesh = b.finish("Static Batch");
    batch.layer = std::get<2>(key);
    batch.receiveShadows = std::get<3>(key);
    batch.material = std::get<4>(key);
    batches_.push_back(std::move(batch));
  }
  for (auto& [key, entry] : shadows) {
    Batch batch;
    batch.mesh = entry.first.finish("Static Shadow Batch");
    batch.layer = std::get<2>(key);
    batch.material = entry.second;
    batch.shadowOnly = true;
    batches_.push_back(std::move(batch));
  }
}

void StaticBatcher::appendItems(std::vector<DrawItem>& out) const {
  for (const Batch& b : batches_) {
    DrawItem it;
    it.mesh = b.mesh.get();
    it.material = b.material;
    it.layer = b.layer;
    it.receiveShadows = b.receiveShadows;
    it.castShadows = b.shadowOnly;
    it.shadowOnly = b.shadowOnly;
    out.push_back(it);
  }
}

}  // namespace eng
