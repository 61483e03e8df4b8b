// Vehicle lights: the set-up and per-frame entry points the vehicle calls. The lamp groups and
// their behaviour come with the lights model; until then the requests (lowLightOn, blinkers,
// brakeLightsIntensity ...) are only recorded on the vehicle.
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

void KoVehicleController::DisableAllLightsOnStart() {}

void KoVehicleController::SetLightValuesStart() {}

void KoVehicleController::LightsManager() {}

}  // namespace game
