#pragma once
// Whether a wheel's contact lies on one ground kind, described by a tag, a surface material and
// terrain layers, under the vehicle's ground detection mode. Dust and skid marks describe their
// kinds with their own records; the test is the same for all.
#include <string>
#include <vector>

#include "engine/core/reflection.h"

namespace eng {
class PhysicMaterial;
struct WheelHit;
}  // namespace eng

namespace game {

class KoVehicleController;

// The terrain layer under a contact, looked up at most once per contact.
struct DominantLayer {
  int layer = -2;  // -2: not looked up yet; -1: none (not on the active terrain)
  int get(KoVehicleController& vehicle, const eng::WheelHit& hit);
};

// Tag (a non-empty tag the touched object carries), PhysicMaterial (the set material is the
// touched collider's), TerrainTextureIndices (on the active terrain, its dominant layer listed),
// or All (any of the three, in that order).
bool groundKindMatches(KoVehicleController& vehicle, const eng::WheelHit& hit,
                       const std::string& tag, const eng::AssetRef<eng::PhysicMaterial>& material,
                       const std::vector<int>& layers, DominantLayer& dominant);

}  // namespace game
