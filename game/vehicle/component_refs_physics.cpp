// Type checks of references to physics components.
#include "engine/physics/terrain.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/component_refs.h"

namespace game::refs {

bool isWheelCollider(const eng::Object* o) {
  return dynamic_cast<const eng::WheelCollider*>(o) != nullptr;
}
bool isTerrain(const eng::Object* o) {
  return dynamic_cast<const eng::Terrain*>(o) != nullptr;
}

}  // namespace game::refs
