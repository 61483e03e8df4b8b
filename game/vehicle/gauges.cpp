// Dashboard gauges: the per-frame entry point the vehicle calls. The gauge models read the
// vehicle's public state (KMh, vehicleRPMValue, currentGear, fuel, life).
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

void KoVehicleController::SpeedometerAndOthers() {}

}  // namespace game
