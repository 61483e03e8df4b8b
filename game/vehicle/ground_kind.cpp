// Ground kinds of wheel contacts (see ground_kind.h).
#include "game/vehicle/ground_kind.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/terrain.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

int DominantLayer::get(KoVehicleController& vehicle, const eng::WheelHit& hit) {
  // The first answer is kept, -1 included, so testing one contact against several kinds does the
  // terrain look-up once. Each contact needs a fresh DominantLayer, or it would get the previous
  // contact's layer.
  if (layer == -2) {
    eng::Terrain* terrain = vehicle.activeTerrain_optional.get();
    const eng::GameObject* touched = hit.collider ? hit.collider->gameObject() : nullptr;
    layer = terrain && touched && touched == terrain->gameObject()
                ? vehicle.GetDominantTerrainTextureInWorldPosition(hit.point)
                : -1;
  }
  return layer;
}

bool groundKindMatches(KoVehicleController& vehicle, const eng::WheelHit& hit,
                       const std::string& tag, const eng::AssetRef<eng::PhysicMaterial>& material,
                       const std::vector<int>& layers, DominantLayer& dominant) {
  if (!hit.collider) return false;
  using K = KoVehicleController;
  const K::GroundDetectionMode mode = vehicle._groundDetection;
  eng::GameObject* touched = hit.collider->gameObject();
  if ((mode == K::Tag || mode == K::All) && !tag.empty() && touched && touched->compareTag(tag))
    return true;
  // The material must be set: otherwise a kind without one could match a collider that has none
  // either.
  if ((mode == K::PhysicMaterial || mode == K::All) && material &&
      material == hit.collider->sharedMaterial)
    return true;
  // The terrain test comes last and is skipped for an empty list, so the layer is looked up only
  // when it can decide the result.
  if ((mode == K::TerrainTextureIndices || mode == K::All) && !layers.empty()) {
    const int layer = dominant.get(vehicle, hit);
    // Excluding -1 keeps a -1 in the level data from matching contacts off the terrain.
    if (layer != -1 && std::find(layers.begin(), layers.end(), layer) != layers.end()) return true;
  }
  return false;
}

}  // namespace game
