// Vehicle lamps (see vehicle_lights.h).
#include "game/vehicle/vehicle_lights.h"

#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

void VehicleLights::setUp(KoVehicleController& vehicle) {
  enabled_ = vehicle._lights.enableLights;
  vehicle.kovs_useMainLights = false;
  vehicle.kovs_useHeadLights = false;
  vehicle.kovs_useExtraLights = false;
  vehicle.kovs_useWarningOrFlashingLights = false;
  headlightRanges_.clear();
  indicatorIntensity_ = 0;
  brakeLightIntensity_ = 0;
  sirenIntensity_ = 0;
}

void VehicleLights::update(KoVehicleController& /*vehicle*/, float /*dt*/) {}

}  // namespace game
