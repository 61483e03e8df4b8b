// The vehicle's side of the dashboard: one reading per frame for the dashboard's needles
// (game/dashboard), which keep their own state.
#include "engine/core/time.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

void KoVehicleController::PrepareSpeedometers() {
  dashboard_.prepare(_speedometer, _damage.enableDamage);
}

void KoVehicleController::SpeedometerAndOthers() {
  DashboardReading r;
  r.playerDrives = _vehicleState == isPlayer;
  r.engineRunning = theEngineIsRunning;
  r.kmh = KMh;
  r.topSpeedKmh = _vehicleTorque.maxVelocityKMh;
  r.rpm = _vehicleSettings.vehicleRPMValue;
  r.maxRpm = _vehicleSettings.maxVehicleRPM;
  r.gear = currentGear;
  r.automaticGears = automaticGears;
  r.handBrake = handBrakeTrue;
  r.anyWheelGrounded = groundedWheels > 0;
  r.fuelLiters = currentFuelLiters;
  r.tankLiters = _fuel.capacityInLiters;
  r.life = vehicleLife;
  r.lifeWhenNew = _damage.damageSupported;
  dashboard_.update(_speedometer, r, eng::Time::deltaTime());
}

}  // namespace game
