#pragma once
// Materials the render components fall back on when a scene gives none: a soft round
// particle, plain lines and sprites. Made once on first use and shared (read-only).
#include <memory>

#include "engine/render/material.h"

namespace eng {

class BuiltinMaterials {
 public:
  // "Particles/Alpha Blended" with a round texture that fades to its rim.
  static const std::shared_ptr<Material>& particle();
  // "Lines": unlit, alpha-blended, vertex colours.
  static const std::shared_ptr<Material>& line();
  // "Sprites/Default": unlit, alpha-blended, vertex colours, the sprite as main texture is set
  // per renderer on its own copy.
  static const std::shared_ptr<Material>& sprite();
  // The round particle texture (32 × 32, white, alpha falls off from the centre).
  static const std::shared_ptr<Texture>& softDisc();
};

}  // namespace eng
