/*
 * Keeps a GPU copy of each mesh, keyed by mesh id, and refreshes it only when the mesh's revision
 * changes. get() is the way in: it compares revisions, has upload() check and interleave the data,
 * and hands back the entry, or null when the mesh cannot be drawn. Entries live until they are
 * released, and uploading or releasing buffers needs the GL context to be current.
 */
#include "engine/render/gl/gl_mesh_cache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/log.h"
#include "engine/render/mesh.h"

namespace eng::gl {

GlMeshCache::~GlMeshCache() {
  releaseAll();
}

const GlMesh* GlMeshCache::get(const Mesh& mesh, bool& uploaded) {
  uploaded = false;
  GlMesh& gm = meshes_[mesh.id()];
  if (gm.revision != mesh.revision()) {
    upload(mesh, gm);
    // Recorded even when the upload was refused, so a bad mesh is checked and warned about once
    // per revision rather than on every call.
    gm.revision = mesh.revision();
    uploaded = true;
  }
  return gm.valid ? &gm : nullptr;
}

void GlMeshCache::upload(const Mesh& mesh, GlMesh& gm) {
  // Stays false through the early return below, so get() yields null even if buffers from an older
  // revision still exist.
  gm.valid = false;
  const size_t n = static_cast<size_t>(mesh.vertexCount());
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    for (uint32_t i : mesh.triangles(s)) {
      // With 4 vertices the highest usable index is 3. Checking before any GL call keeps the GPU
      // from reading past the vertex buffer.
      if (i >= n) {
        Log::warning("Renderer: mesh '" + mesh.name() + "' has triangle index " +
                     std::to_string(i) + " beyond its " + std::to_string(n) +
                     " vertices; not drawn until fixed");
        return;
      }
    }
  }
  auto normals = mesh.normals();
  auto colors = mesh.colors();
  auto uvs = mesh.uv();
  auto verts = mesh.vertices();
  auto skin = mesh.boneWeights();
  // An optional array counts only if it has one entry per vertex. Otherwise every vertex gets the
  // default: normal up, white, zero uv, or no bone influence.
  const bool hasN = normals.size() == n, hasC = colors.size() == n, hasUv = uvs.size() == n;
  const bool hasSkin = skin.size() == n;
  vertexStaging_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    GpuVertex& g = vertexStaging_[i];
    g.pos[0] = verts[i].x;
    g.pos[1] = verts[i].y;
    g.pos[2] = verts[i].z;
    Vec3 nr = hasN ? normals[i] : Vec3(0, 1, 0);
    g.normal[0] = nr.x;
    g.normal[1] = nr.y;
    g.normal[2] = nr.z;
    Vec2 t = hasUv ? uvs[i] : Vec2(0.0f);
    g.uv[0] = t.x;
    g.uv[1] = t.y;
    g.color = hasC ? Color32::fromColor(colors[i]) : Color32{255, 255, 255, 255};
    for (int k = 0; k < 4; ++k) {
      g.bones[k] = hasSkin ? skin[i].bones[k] : 0;
      const float w = hasSkin ? std::clamp(skin[i].weights[k], 0.0f, 1.0f) : 0.0f;
      // Weights are packed into a byte: 0.5 becomes 127.5 and rounds to 128. The attribute set up
      // below scales 255 back to 1.
      g.weights[k] = static_cast<uint8_t>(std::lround(w * 255.0f));
    }
  }
  indexStaging_.clear();
  gm.subMeshes.clear();
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    auto tris = mesh.triangles(s);
    // Submeshes share one index buffer, each remembering its start and count: sizes 36 and 6 give
    // {0, 36} and {36, 6}.
    gm.subMeshes.push_back(
        {static_cast<uint32_t>(indexStaging_.size()), static_cast<uint32_t>(tris.size())});
    indexStaging_.insert(indexStaging_.end(), tris.begin(), tris.end());
  }

  // The vertex array remembers the layout and both buffers, so this setup runs once per entry;
  // later uploads refill the same buffer names.
  if (!gm.vao) {
    glGenVertexArrays(1, &gm.vao);
    glGenBuffers(1, &gm.vbo);
    glGenBuffers(1, &gm.ibo);
    glBindVertexArray(gm.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
    const GLsizei stride = sizeof(GpuVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    glEnableVertexAttribArray(kBoneIndexAttribute);
    // Not normalised, so the shader receives bone numbers as whole values, unlike the colour and
    // the weights.
    glVertexAttribPointer(kBoneIndexAttribute, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, bones)));
    glEnableVertexAttribArray(kBoneWeightAttribute);
    glVertexAttribPointer(kBoneWeightAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, weights)));
  } else {
    glBindVertexArray(gm.vao);
    // Binding the vertex array brings back its index buffer but not the GL_ARRAY_BUFFER binding,
    // which has to be set by hand.
    glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
  }
  const GLenum usage = mesh.isDynamic() ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
  // Static meshes get storage of the exact size each time. Dynamic ones reallocate only to grow:
  // after 100 vertices, an update with 80 overwrites the front and leaves the old tail, which the
  // checked indices cannot reach. Capacities count elements, not bytes.
  if (n > gm.vertexCapacity || !mesh.isDynamic()) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(GpuVertex)),
                 vertexStaging_.data(), usage);
    gm.vertexCapacity = n;
  } else if (n > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(n * sizeof(GpuVertex)),
                    vertexStaging_.data());
  }
  const size_t ni = indexStaging_.size();
  if (ni > gm.indexCapacity || !mesh.isDynamic()) {
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ni * sizeof(uint32_t)),
                 indexStaging_.data(), usage);
    gm.indexCapacity = ni;
  } else if (ni > 0) {
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ni * sizeof(uint32_t)),
                    indexStaging_.data());
  }
  // Unbinding keeps a later index buffer binding from being recorded in this mesh's vertex array.
  glBindVertexArray(0);
  gm.valid = true;
}

// An unknown id is ignored. The names may be zero when the mesh never passed its index check.
// Pointers that get() returned for this id are dead afterwards.
void GlMeshCache::release(uint64_t id) {
  auto it = meshes_.find(id);
  if (it == meshes_.end()) return;
  GlMesh& gm = it->second;
  if (gm.vao) glDeleteVertexArrays(1, &gm.vao);
  if (gm.vbo) glDeleteBuffers(1, &gm.vbo);
  if (gm.ibo) glDeleteBuffers(1, &gm.ibo);
  meshes_.erase(it);
}

void GlMeshCache::releaseAll() {
  for (auto& [id, gm] : meshes_) {
    if (gm.vao) glDeleteVertexArrays(1, &gm.vao);
    if (gm.vbo) glDeleteBuffers(1, &gm.vbo);
    if (gm.ibo) glDeleteBuffers(1, &gm.ibo);
  }
  meshes_.clear();
}

}  // namespace eng::gl
