#pragma once
// The gearbox: the automatic gearbox's choice of gear each frame (leaving neutral, first or
// reverse by the pedal and the wheels, then the shift points around each gear's ideal speed)
// and the two timed shift sequences, automatic and manual. The gear itself is the vehicle's
// `currentGear`, which many components read; the sequences run on the vehicle, so they end with
// it.
#include "engine/core/sequence.h"
#include "game/vehicle/pedal.h"
#include "game/vehicle/vehicle_registry.h"

namespace game {

class KoVehicleController;

class VehicleGearbox {
 public:
  // What the automatic gearbox reads to pick neutral's way out, first or reverse.
  struct PedalGearInputs {
    int gear = 0;        // current gear: -1 reverse, 0 neutral, 1.. forward
    float kmh = 0;       // speed, never negative
    float wheelRpm = 0;  // signed average speed of the grounded wheels
    Pedal pedal;
    bool aiDriving = false;  // an AI driver's pedal is exact: the lightest reverse request
    InputDevice device = InputDevice::Keyboard;
  };
  // The gear the automatic gearbox picks from the pedal and the wheels before it looks at the
  // shift points; shifts between forward gears are left to automaticShift.
  static int pedalGear(const PedalGearInputs& in);

  // Each frame while the vehicle is driven in automatic: pedalGear, then an up- or downshift
  // sequence at the shift points, and the kick-up under throttle.
  void automaticShift(KoVehicleController& vehicle);
  // The manual shift sequence towards `gear`: no drive torque until it completes.
  void changeGear(KoVehicleController& vehicle, int gear);
  // No sequence survives a disable or a reset of the vehicle: neither shift runs any more.
  void clearShiftFlags() { changinGears_ = changinGearsAuto_ = false; }

  // A manual shift runs.
  bool changinGears() const { return changinGears_; }
  // An automatic shift runs (no further automatic shift starts from the shift points).
  bool changinGearsAuto() const { return changinGearsAuto_; }
  bool shifting() const { return changinGears_ || changinGearsAuto_; }

 private:
  void startAutomaticShift(KoVehicleController& vehicle, int gear, float changeGearTime,
                           float waitingTime);
  eng::Sequence automaticShiftSequence(KoVehicleController* vehicle, int gear, float changeGearTime,
                                       float waitingTime);
  eng::Sequence manualShiftSequence(KoVehicleController* vehicle, int gear);

  bool changinGears_ = false;
  bool changinGearsAuto_ = false;
};

}  // namespace game
