// Exhaust, damage smoke and wheel dust: the entry points the vehicle calls at set-up and each
// frame. The emitters are driven once the particle model is in place.
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

void KoVehicleController::DisableParticles() {}

void KoVehicleController::ParticlesEmitter() {}

}  // namespace game
