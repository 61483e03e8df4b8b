#pragma once
// Which of the 32 layers collide with which. Symmetric; every pair collides by default.
#include <array>
#include <cstdint>

#include "engine/physics/physics_types.h"

namespace eng {

class LayerMatrix {
 public:
  LayerMatrix();

  // Out-of-range layers are reported in the log and change nothing.
  void setIgnoreCollision(int layerA, int layerB, bool ignore);
  bool collides(int layerA, int layerB) const;
  // Bit i set when `layer` collides with layer i (0 for an out-of-range layer).
  uint32_t collisionMask(int layer) const;
  // Union of the masks of every layer set in `layerBits`.
  uint32_t collisionMaskOfLayers(uint32_t layerBits) const;

  static bool isValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

 private:
  std::array<uint32_t, kLayerCount> masks_;
};

}  // namespace eng
