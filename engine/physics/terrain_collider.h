#pragma once
// Collides with the height field of the Terrain on the same object (rebuilt when the terrain
// data changes through Terrain::refresh or a new size).
#include "engine/physics/collider.h"

namespace eng {

class TerrainCollider : public Collider {
  ENG_COMPONENT(TerrainCollider, Collider)

 protected:
  bool describeShape(Vec3 scale, ShapeDesc& shape, Vec3& offset) const override;
};

}  // namespace eng
