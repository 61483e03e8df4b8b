/*
 * Keeps one 32-bit row per layer, where bit i tells whether that layer collides with layer i, and
 * edits a pair in both rows so that a lookup may start from either layer.
 */
#include "engine/physics/layer_matrix.h"

#include <string>

#include "engine/core/log.h"

namespace eng {

LayerMatrix::LayerMatrix() {
  masks_.fill(kAllLayers);
}

void LayerMatrix::setIgnoreCollision(int layerA, int layerB, bool ignore) {
  if (!isValidLayer(layerA) || !isValidLayer(layerB)) {
    Log::warning("Physics: layer collision setting ignored, layers must be 0 to 31 (got " +
                 std::to_string(layerA) + " and " + std::to_string(layerB) + ")");
    return;
  }
  // Ignoring layers 2 and 5 clears bit 5 of row 2 and bit 2 of row 5. The unsigned 1u keeps the
  // shift to bit 31 well defined.
  if (ignore) {
    masks_[layerA] &= ~(1u << layerB);
    masks_[layerB] &= ~(1u << layerA);
  } else {
    masks_[layerA] |= 1u << layerB;
    masks_[layerB] |= 1u << layerA;
  }
}

bool LayerMatrix::collides(int layerA, int layerB) const {
  if (!isValidLayer(layerA) || !isValidLayer(layerB)) return false;
  return (masks_[layerA] >> layerB) & 1u;
}

uint32_t LayerMatrix::collisionMask(int layer) const {
  return isValidLayer(layer) ? masks_[layer] : 0u;
}

uint32_t LayerMatrix::collisionMaskOfLayers(uint32_t layerBits) const {
  uint32_t mask = 0;
  for (int i = 0; i < kLayerCount; ++i)
    if ((layerBits >> i) & 1u) mask |= masks_[i];
  return mask;
}

}  // namespace eng
