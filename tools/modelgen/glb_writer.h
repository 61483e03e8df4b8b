#pragma once
// Writes a model as a binary glTF 2.0 file (.glb) with everything embedded: one buffer, PNG
// images, metal/rough materials, node hierarchy, skins and animation clips. The game's axes
// (left-handed, x right) become glTF's (right-handed) by mirroring x: positions, normals and
// translations negate x, rotations (x, y, z, w) become (x, −y, −z, w) and triangle order is
// reversed so that faces stay front faces. Output is byte-for-byte deterministic.
#include <cstdint>
#include <vector>

#include "tools/modelgen/model.h"

namespace modelgen {

std::vector<uint8_t> writeGlb(const Model& model);

}  // namespace modelgen
