// The vehicle's collision callbacks, handed to its damage concern.
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

void KoVehicleController::onCollisionEnter(const eng::Collision& collision) {
  damage_.collisionEnter(*this, collision);
}

void KoVehicleController::onCollisionStay(const eng::Collision& /*collision*/) {
  damage_.collisionStay();
}

void KoVehicleController::onCollisionExit(const eng::Collision& /*collision*/) {
  damage_.collisionExit();
}

}  // namespace game
