/*
 * Describes the neighbouring Terrain's shared data as an unscaled height field, stamped with its
 * revision because an edit in place leaves the pointer unchanged.
 */
#include "engine/physics/terrain_collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/terrain.h"

namespace eng {

bool TerrainCollider::describeShape(Vec3, ShapeDesc& shape, Vec3& offset) const {
  Terrain* terrain = getComponent<Terrain>();
  if (!terrain || !terrain->terrainData()) return false;
  shape = ShapeDesc::heightField(terrain->sharedData());
  shape.terrainRevision = terrain->terrainData()->revision();
  offset = Vec3(0);
  return true;
}

}  // namespace eng
