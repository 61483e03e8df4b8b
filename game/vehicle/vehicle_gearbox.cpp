// The gearbox's gear choice and its timed shift sequences (vehicle_gearbox.h).
#include "game/vehicle/vehicle_gearbox.h"

#include <algorithm>

#include "game/vehicle/drivetrain_math.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

namespace {
// Leaving neutral: wheels turning slower than this either way pick first or reverse, rpm;
// with no pedal, rolling backwards faster than kRollingBackRpm picks reverse.
constexpr float kLeaveNeutralRpm = 5;
constexpr float kRollingBackRpm = 0.3f;
// The pedal picks reverse or first below kPedalGearKmh, or while the wheels turn the other way
// faster than kPedalGearRpm (the keyboard's reverse also needs the wheels below
// kKeyboardReverseRpm).
constexpr float kPedalGearKmh = 5;
constexpr float kPedalGearRpm = 2;
constexpr float kKeyboardReverseRpm = 1;
// After an automatic upshift the gearbox waits this long before the next, s; a downshift takes
// this share of the shift time.
constexpr float kUpshiftSettle = 1.5f;
constexpr float kDownshiftTimeShare = 0.5f;
// A shift scales the smoothed torque: up into first, down otherwise.
constexpr float kShiftTorqueIntoFirst = 1.2f;
constexpr float kShiftTorqueOther = 0.8f;
}  // namespace

int VehicleGearbox::pedalGear(const PedalGearInputs& in) {
  const float m = in.wheelRpm;
  const float kmh = in.kmh;
  const Pedal& pedal = in.pedal;
  int g = in.gear;

  // Leaving neutral.
  if (g == 0) {
    if (m >= 0 && m < kLeaveNeutralRpm)
      g = 1;
    else if (m > -kLeaveNeutralRpm && m < 0)
      g = -1;
  }
  // No pedal: first, or reverse while rolling back.
  if (pedal.amount < kGearboxIdlePedal) {
    if (m < -kRollingBackRpm)
      g = -1;
    else if (m >= 0 && g < 2)
      g = 1;
  }
  // Into reverse or first by the pedal, with a threshold by who drives and with what.
  float threshold;
  if (in.aiDriving) {
    threshold = kReverseRequestAI;
    if (pedal.requestsReverse(threshold) && (kmh < kPedalGearKmh || m < -kPedalGearRpm)) g = -1;
  } else if (in.device == InputDevice::Keyboard) {
    threshold = kReverseRequestKeyboard;
    if (pedal.requestsReverse(threshold) &&
        ((kmh < kPedalGearKmh && m < kKeyboardReverseRpm) || m < -kPedalGearRpm))
      g = -1;
  } else {
    threshold = kReverseRequestTouch;
    if (pedal.requestsReverse(threshold) && (kmh < kPedalGearKmh || m < -kPedalGearRpm)) g = -1;
  }
  if (pedal.throttle > threshold) {
    if (kmh < kPedalGearKmh)
      g = 1;
    else if (m > kPedalGearRpm && g <= 1)
      g = 1;
  }
  return g;
}

void VehicleGearbox::automaticShift(KoVehicleController& v) {
  const TorqueAdjustmentClass& t = v._vehicleTorque;
  const int gears = gearCount(t);
  PedalGearInputs in;
  in.gear = v.currentGear;
  in.kmh = v.KMh;
  in.wheelRpm = v.mediumRPM;
  in.pedal = v.pedal;
  in.aiDriving = v._vehicleState == KoVehicleController::isAI;
  in.device = v.inputDevice;
  const int g = pedalGear(in);
  v.currentGear = g;

  // No shifting in reverse or neutral.
  if (g < 1) return;
  // Shift points around the gear's ideal speed (drivetrain_math.h).
  const float kmh = v.KMh;
  const float up = upShiftSpeed(t, std::min(g, gears));
  const float down = downShiftSpeed(t, std::min(g, gears));
  if (kmh > up && g < gears && !changinGearsAuto_) {
    startAutomaticShift(v, g + 1, t.gearShiftTime, kUpshiftSettle);
  } else if (g >= 2 && kmh < down && !changinGearsAuto_) {
    startAutomaticShift(v, g - 1, kDownshiftTimeShare * t.gearShiftTime, 0);
  }
  // Kick-up under throttle (deliberately ignores a running automatic shift).
  if (v.pedal.axis > kGearboxIdlePedal) {
    const int now = v.currentGear;
    if (now >= 1) {
      const float kick = upShiftSpeed(t, std::min(now, gears));
      if (kmh > kick && now < gears) startAutomaticShift(v, now + 1, t.gearShiftTime, 0);
    }
  }
}

void VehicleGearbox::startAutomaticShift(KoVehicleController& v, int gear, float changeGearTime,
                                         float waitingTime) {
  v.startSequence(automaticShiftSequence(&v, gear, changeGearTime, waitingTime));
}

eng::Sequence VehicleGearbox::automaticShiftSequence(KoVehicleController* v, int gear,
                                                     float changeGearTime, float waitingTime) {
  changinGearsAuto_ = true;
  v->lastKnownTorque *= gear == 0 ? kShiftTorqueIntoFirst : kShiftTorqueOther;
  co_await eng::wait(changeGearTime);
  v->currentGear = gear;
  co_await eng::wait(waitingTime);
  changinGearsAuto_ = false;
}

void VehicleGearbox::changeGear(KoVehicleController& v, int gear) {
  v.startSequence(manualShiftSequence(&v, gear));
}

eng::Sequence VehicleGearbox::manualShiftSequence(KoVehicleController* v, int gear) {
  changinGears_ = true;
  v->lastKnownTorque *= gear == 1 ? kShiftTorqueIntoFirst : kShiftTorqueOther;
  co_await eng::wait(v->_vehicleTorque.gearShiftTime);
  changinGears_ = false;
  v->currentGear = gear;
}

}  // namespace game
