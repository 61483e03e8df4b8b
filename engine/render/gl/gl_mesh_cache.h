#pragma once
// GPU copies of meshes, keyed by mesh id, re-uploaded when the mesh's revision moves on.
// Buffers are reused when the new data fits, so rewriting a dynamic mesh every frame does not
// re-create GL objects.
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/image.h"

namespace eng {
class Mesh;
}

namespace eng::gl {

// Attribute slots of the bone indices and weights, high so they stay clear of other attributes.
inline constexpr GLuint kBoneIndexAttribute = 14;
inline constexpr GLuint kBoneWeightAttribute = 15;

struct GlSubMesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct GlMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  size_t vertexCapacity = 0;  // in vertices
  size_t indexCapacity = 0;   // in indices
  uint64_t revision = 0;
  bool valid = false;  // false when the mesh's data was inconsistent at the last upload
  std::vector<GlSubMesh> subMeshes;
};

class GlMeshCache {
 public:
  ~GlMeshCache();
  // The up-to-date GPU mesh, or null when the mesh cannot be drawn (logged once per revision).
  // `uploaded` is set when this call uploaded data.
  const GlMesh* get(const Mesh& mesh, bool& uploaded);
  void release(uint64_t id);
  void releaseAll();

 private:
  struct GpuVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    Color32 color;
    uint8_t bones[4];    // skinned meshes: bone indices …
    uint8_t weights[4];  // … and their weights (0 … 255, normalised in the shader)
  };
  void upload(const Mesh& mesh, GlMesh& gm);

  std::unordered_map<uint64_t, GlMesh> meshes_;
  std::vector<GpuVertex> vertexStaging_;
  std::vector<uint32_t> indexStaging_;
};

}  // namespace eng::gl
