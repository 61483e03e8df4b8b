// Vehicle particles (see vehicle_particles.h).
#include "game/vehicle/vehicle_particles.h"

#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

void VehicleParticles::setUp(KoVehicleController& vehicle) {
  enabled_ = vehicle._particles.enableParticles;
}

void VehicleParticles::update(KoVehicleController& /*vehicle*/, float /*dt*/) {}

}  // namespace game
