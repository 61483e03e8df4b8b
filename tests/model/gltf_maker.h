#pragma once
// Writes small glTF 2.0 models from code for the model tests (and the fuzz seeds), so that no
// hand-made binary is kept: buffers, accessors, boxes, a PNG image, nodes, and the whole file
// as .glb bytes or .gltf text. Coordinates are glTF's own (right-handed, +x the model's left).
#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/image.h"

namespace eng::test {

class GltfMaker {
 public:
  GltfMaker();
  nlohmann::json doc;        // the JSON part, edited freely by tests
  std::vector<uint8_t> bin;  // the binary buffer (buffer 0)

  int addView(const void* data, size_t bytes);
  // Float accessor of `type` ("SCALAR", "VEC2", "VEC3", "VEC4", "MAT4").
  int addFloats(std::span<const float> values, const char* type);
  int addVec3s(std::span<const Vec3> values);
  int addUint16(std::span<const uint16_t> values, const char* type);
  int addUint8(std::span<const uint8_t> values, const char* type);
  int addImagePng(const PixelImage& image);  // embedded in the buffer; returns the texture
  int addNode(nlohmann::json node);
  int addMaterial(nlohmann::json material);

  // A box as one primitive of `mesh` (created when -1): counter-clockwise outward faces,
  // normals, uvs; every vertex bound to `joint` with weight 1 when joint >= 0.
  int addBox(int mesh, Vec3 center, Vec3 size, int material, int joint = -1);

  std::vector<uint8_t> glb() const;
  // The JSON with buffer 0 as an external file named `binUri` (write `bin` there yourself).
  std::string gltf(const std::string& binUri) const;
};

// Uint8 helpers for bad-file tests.
void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v);

// A small skinned character: "Walker" with a body mesh skinned to "Hips" (torso), "LeftLeg"
// and "RightLeg"; clips "Walk" (legs swing ±30° linearly, the hips bob in steps, 1 s loop)
// and "Idle" (legs still, 1 s). Legs are 1 m long, the hips at 1 m.
GltfMaker makeWalker();
// A signpost: "Sign" with "Post" (red box) and its child "Board" (a textured, vertex-coloured,
// double-sided, alpha-masked, emissive quad), placed with translation, rotation and scale.
GltfMaker makeSign();

}  // namespace eng::test
