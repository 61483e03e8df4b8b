// Telemetry columns of a vehicle (see header).
#include "game/vehicle/vehicle_telemetry.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

namespace {
// Each enumerator is the position of its name in vehicleTelemetryColumnNames() and a case in
// vehicleTelemetryValue(), so kYaw is 19 and names[19] is "yaw". Nothing checks the match: a
// column inserted here but not at the same place in the list puts every later value under the
// wrong name.
enum Column : size_t {
  kTime,
  kKMh,
  kCurrentGear,
  kVehicleRPMValue,
  kMediumRPM,
  kPitchAUDforRPM,
  kVerticalInput,
  kHorizontalInput,
  kFinalAngleDegress,
  kTheEngineIsRunning,
  kHandBrakeTrue,
  kIsBraking,
  kBrakingAuto,
  kCurrentFuelLiters,
  kVehicleLife,
  kGroundedWheels,
  kX,
  kY,
  kZ,
  kYaw,
  kPitch,
  kRoll,
  // Must stay last: its value, 22, is the first index past the real columns and serves as the
  // range limit.
  kColumnCount
};

// Euler angle in [0, 360) as a signed angle in (-180, 180].
double signedDegrees(float a) {
  // 350 becomes -10 and 180 stays 180, so a small tilt either side of level reads as a small
  // number instead of jumping between 0 and 360.
  return a > 180.0f ? double(a) - 360.0 : double(a);
}
}  // namespace

const std::vector<std::string>& vehicleTelemetryColumnNames() {
  // Built once, on the first call; the returned reference stays valid afterwards, so callers can
  // hold it while they loop.
  static const std::vector<std::string> names = {"time",
                                                 "KMh",
                                                 "currentGear",
                                                 "vehicleRPMValue",
                                                 "mediumRPM",
                                                 "pitchAUDforRPM",
                                                 "verticalInput",
                                                 "horizontalInput",
                                                 "finalAngleDegress",
                                                 "theEngineIsRunning",
                                                 "handBrakeTrue",
                                                 "isBraking",
                                                 "brakingAuto",
                                                 "currentFuelLiters",
                                                 "vehicleLife",
                                                 "groundedWheels",
                                                 "x",
                                                 "y",
                                                 "z",
                                                 "yaw",
                                                 "pitch",
                                                 "roll"};
  return names;
}

double vehicleTelemetryValue(const KoVehicleController* v, size_t column) {
  // Comes before the null check so that rows without a vehicle still carry their time.
  if (column == kTime) return eng::Time::time();
  // Must precede the transform lookup, which dereferences `v`.
  if (!v || column >= kColumnCount) return 0;
  const eng::Transform& t = v->gameObject()->transform();
  switch (column) {
    case kKMh:
      return v->KMh;
    case kCurrentGear:
      return v->currentGear;
    case kVehicleRPMValue:
      return v->_vehicleSettings.vehicleRPMValue;
    case kMediumRPM:
      return v->mediumRPM;
    case kPitchAUDforRPM:
      return v->pitchAUDforRPM;
    case kVerticalInput:
      return v->verticalInput;
    case kHorizontalInput:
      return v->horizontalInput;
    case kFinalAngleDegress:
      return v->finalAngleDegress;
    case kTheEngineIsRunning:
      return v->theEngineIsRunning ? 1 : 0;
    case kHandBrakeTrue:
      return v->handBrakeTrue ? 1 : 0;
    case kIsBraking:
      return v->isBraking ? 1 : 0;
    case kBrakingAuto:
      return v->brakingAuto ? 1 : 0;
    case kCurrentFuelLiters:
      return v->currentFuelLiters;
    case kVehicleLife:
      return v->vehicleLife;
    case kGroundedWheels:
      return v->groundedWheels;
    case kX:
      return t.position().x;
    case kY:
      return t.position().y;
    case kZ:
      return t.position().z;
    case kYaw:
      // Left as eulerAngles() gives it, unlike pitch and roll, so a turn through zero heading
      // shows as a jump of about 360.
      return t.eulerAngles().y;
    case kPitch:
      return signedDegrees(t.eulerAngles().x);
    case kRoll:
      return signedDegrees(t.eulerAngles().z);
    // The switch is on a size_t, not on Column, so the compiler won't warn of an enumerator
    // without a case; such a column would read 0 here.
    default:
      return 0;
  }
}

void vehicleTelemetryColumns(const KoVehicleController& vehicle,
                             std::vector<std::pair<std::string, double>>& out) {
  const auto& names = vehicleTelemetryColumnNames();
  // The name's index doubles as the Column value. `out` isn't cleared, so a reused vector keeps
  // its earlier pairs.
  for (size_t i = 0; i < names.size(); ++i)
    out.emplace_back(names[i], vehicleTelemetryValue(&vehicle, i));
}

}  // namespace game
