#pragma once
// Internal to the model folder: reading glTF accessors with every index, type and byte range
// checked, so that a damaged file gives a message instead of a read out of bounds.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/gltf_document.h"

namespace eng::gltf {

// Reads accessor `index` as `components` numbers per element (normalised integers scaled to
// 0 … 1 or -1 … 1). `allowed` lists the element widths accepted (e.g. {3, 4} for colours);
// the element width read is stored in `components`. False with `error` set otherwise.
bool readFloats(const tinygltf::Model& m, int index, std::initializer_list<int> allowed,
                int& components, std::vector<float>& out, std::string& error);
// Reads an accessor of unsigned integers (indices, joint numbers), `components` per element.
bool readUints(const tinygltf::Model& m, int index, int components, std::vector<uint32_t>& out,
               std::string& error);
// The element count of an accessor, or -1 when the index is out of range.
int64_t accessorCount(const tinygltf::Model& m, int index);

}  // namespace eng::gltf
