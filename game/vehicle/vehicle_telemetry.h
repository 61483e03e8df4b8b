#pragma once
// Telemetry columns of a vehicle: one value per column and physics step, for the app's
// --telemetry CSV. The names and meanings are documented in docs/telemetry.md.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace game {

class KoVehicleController;

// Column names, in output order: time, KMh, currentGear, vehicleRPMValue, mediumRPM,
// pitchAUDforRPM, verticalInput, horizontalInput, finalAngleDegress, theEngineIsRunning,
// handBrakeTrue, isBraking, brakingAuto, currentFuelLiters, vehicleLife, groundedWheels,
// x, y, z, yaw, pitch, roll.
const std::vector<std::string>& vehicleTelemetryColumnNames();
// Value of column `column` for a vehicle; 0 for a null vehicle or an unknown column (the time
// column reads the game time either way). Does not allocate.
double vehicleTelemetryValue(const KoVehicleController* vehicle, size_t column);
// All columns as (name, value) pairs, appended to `out`.
void vehicleTelemetryColumns(const KoVehicleController& vehicle,
                             std::vector<std::pair<std::string, double>>& out);

// Registers every column with a writer that offers addColumn(name, std::function<double()>)
// and hasColumn(name) (columns the writer already has are skipped). `vehicle` is called for
// each row and returns the vehicle to report (the driven one), or null.
template <class Writer, class VehicleFn>
void addVehicleTelemetryColumns(Writer& writer, VehicleFn vehicle) {
  const auto& names = vehicleTelemetryColumnNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (writer.hasColumn(names[i])) continue;
    writer.addColumn(names[i], [vehicle, i]() { return vehicleTelemetryValue(vehicle(), i); });
  }
}

}  // namespace game
