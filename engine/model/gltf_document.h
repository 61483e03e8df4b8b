#pragma once
// Internal to the model folder: a glTF 2.0 file (.gltf text or .glb binary) read and parsed
// under the engine's limits, before it is turned into a model asset.
//
// Checked here, before tinygltf sees the file: the binary container (magic, version, chunk
// lengths against the file's size), every buffer's declared length against kMaxBufferBytes,
// and every buffer view against its buffer. External buffers and images must lie in the
// model's folder or below it; images are decoded by the engine's image loader.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Every user of tinygltf sees the same configuration: no decoder or file reader of its own
// (tinygltf_impl.cpp compiles the implementation).
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include "engine/render/image.h"

namespace eng::gltf {

inline constexpr size_t kMaxFileBytes = 256u << 20;    // a model file, or one external buffer
inline constexpr size_t kMaxBufferBytes = 256u << 20;  // one buffer's declared length

struct Document {
  tinygltf::Model model;
  std::vector<PixelImage> images;  // decoded, one per glTF image
};

// Parses the bytes of a model file. `folder` is the directory that external files are read
// from (empty: none may be referenced); `label` names the file in messages. False with
// `error` set (one sentence, no file name) when the file cannot be used.
bool parse(std::span<const uint8_t> bytes, const std::string& folder, Document& out,
           std::string& error);

// True when `uri` names a file inside the folder: relative, no "..", no scheme, no drive.
bool isSafeRelativeUri(const std::string& uri);
// Decodes %xx escapes of a URI.
std::string decodeUri(const std::string& uri);

}  // namespace eng::gltf
