// Drivetrain: average wheel speed, automatic gearbox, shift sequences, engine speed and pitch,
// fuel, and the drive torque of each driven wheel. There is no simulated crankshaft: engine
// speed comes from road speed within the current gear's band, and torque from a per-gear
// curve over road speed.
#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/drivetrain_math.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

using eng::math::clamp;
using eng::math::lerp;

void KoVehicleController::DiscoverAverageRpm() {
  const bool mainGrounded[4] = {wheelFDIsGrounded, wheelFEIsGrounded, wheelTDIsGrounded,
                                wheelTEIsGrounded};
  float sum = 0;
  int summed = 0;
  for (size_t slot = 0; slot < wheelColliderList.size(); ++slot) {
    eng::WheelCollider* wc = wheelAt(slot);
    WheelClass* wheel = wheelRecord(slot);
    if (!wc || !wheel) continue;  // extra wheels without a collider are skipped
    const float rpm = wc->rpm();
    wheel->wheelColliderRPM = rpm;
    const bool grounded = slot < 4 ? mainGrounded[slot] : wc->isGrounded();
    if (grounded && std::isfinite(rpm)) {
      sum += rpm;
      ++summed;
    }
  }
  // Divided by the wheels actually summed: no wheel on the ground reads 0.
  float m = summed > 0 ? sum / static_cast<float>(summed) : 0.0f;
  if (!std::isfinite(m) || std::fabs(m) < 0.01f) m = 0;
  mediumRPM = m;
}

void KoVehicleController::AutomaticGears() {
  const TorqueAdjustmentClass& t = _vehicleTorque;
  const int gears = gearCount(t);
  const float s = t.speedOfGear;
  const float m = mediumRPM;
  int g = currentGear;

  // 1. Leaving neutral.
  if (g == 0) {
    if (m >= 0 && m < 5)
      g = 1;
    else if (m > -5 && m < 0)
      g = -1;
    currentGear = g;
  }
  // 2. No pedal.
  if (pedal.amount < kGearboxIdlePedal) {
    if (m < -0.3f)
      g = -1;
    else if (m >= 0 && g < 2)
      g = 1;
    currentGear = g;
  }
  // 3 - 5. Into reverse or first by the pedal, with a threshold by who drives.
  float threshold;
  if (_vehicleState == isAI) {
    threshold = kReverseRequestAI;
    if (pedal.requestsReverse(threshold) && (KMh < 5 || m < -2)) g = -1;
  } else if (inputDevice == InputDevice::Keyboard) {
    threshold = kReverseRequestKeyboard;
    if (pedal.requestsReverse(threshold) && ((KMh < 5 && m < 1) || m < -2)) g = -1;
  } else {
    threshold = kReverseRequestTouch;
    if (pedal.requestsReverse(threshold) && (KMh < 5 || m < -2)) g = -1;
  }
  currentGear = g;
  if (pedal.throttle > threshold) {
    if (KMh < 5)
      g = 1;
    else if (m > 2 && g <= 1)
      g = 1;
    currentGear = g;
  }
  // 6. No shifting in reverse or neutral.
  if (g < 1) return;
  // 7. Shift points around the gear's ideal speed.
  const int band = std::min(g, gears) - 1;
  const float ideal = s * static_cast<float>(tableValue(t.idealVelocityGears, band));
  const float up = ideal + 17.5f * s;
  const float down = ideal - 20.0f * s;
  if (KMh > up && g < gears && !changinGearsAuto) {
    TimeAutoGears(g + 1, t.gearShiftTime, 1.5f);
  } else if (g >= 2 && KMh < down && !changinGearsAuto) {
    TimeAutoGears(g - 1, 0.5f * t.gearShiftTime, 0);
  }
  // 8. Kick-up under throttle (deliberately ignores changinGearsAuto).
  if (pedal.axis > kGearboxIdlePedal) {
    g = currentGear;
    if (g >= 1) {
      const int b = std::min(g, gears) - 1;
      const float kick = s * static_cast<float>(tableValue(t.idealVelocityGears, b)) + 17.5f * s;
      if (KMh > kick && g < gears) TimeAutoGears(g + 1, t.gearShiftTime, 0);
    }
  }
}

void KoVehicleController::TimeAutoGears(int gear, float changeGearTime, float waitingTime) {
  startSequence(timeAutoGearsSequence(gear, changeGearTime, waitingTime));
}

eng::Sequence KoVehicleController::timeAutoGearsSequence(int gear, float changeGearTime,
                                                         float waitingTime) {
  changinGearsAuto = true;
  lastKnownTorque *= gear == 0 ? 1.2f : 0.8f;
  co_await eng::wait(changeGearTime);
  currentGear = gear;
  co_await eng::wait(waitingTime);
  changinGearsAuto = false;
}

void KoVehicleController::ChangeGears(int gear) {
  startSequence(changeGearsSequence(gear));
}

eng::Sequence KoVehicleController::changeGearsSequence(int gear) {
  changinGears = true;
  lastKnownTorque *= gear == 1 ? 1.2f : 0.8f;
  co_await eng::wait(_vehicleTorque.gearShiftTime);
  changinGears = false;
  currentGear = gear;
}

void KoVehicleController::VehicleRPMFunction() {
  const float dt = eng::Time::deltaTime();
  const float rpmFactor = clamp(dt * 10, 0, 1);
  if (!theEngineIsRunning || !isDriven()) {
    pitchAUDforRPM = 0;
    rpmTorqueFactor = 0;
    _vehicleSettings.vehicleRPMValue = lerp(_vehicleSettings.vehicleRPMValue, 0, rpmFactor);
    return;
  }
  const TorqueAdjustmentClass& t = _vehicleTorque;
  const float S = _sounds.speedOfEngineSound;
  const int g = currentGear;

  // 1 - 2. Road pitch from the gear band.
  pitchAUDforRPM = clamp(roadPitch(t, g, KMh, S), 0.85f, S);
  // 3. Free revving in neutral or against the hand brake.
  if (handBrakeTrue || g == 0) {
    const float revving = automaticGears ? pedal.amount : pedal.throttle;
    pitchAUDforRPM = clamp(revving * S * 0.8f + 0.85f, 0.85f, S);
  }
  // 4. Launch bonus.
  if (t.rpmAffectsTheTorque > 0.25f) {
    if (pedal.amount > kLaunchPedal && (handBrakeTrue || g == 0))
      rpmTorqueFactor = lerp(rpmTorqueFactor, t.rpmAffectsTheTorque, clamp(dt * 2.5f, 0, 1));
    else
      rpmTorqueFactor = lerp(rpmTorqueFactor, 0, clamp(dt * 1.5f, 0, 1));
  } else {
    rpmTorqueFactor = 0;
  }
  // 5. Engine speed for gauges and sounds.
  _vehicleSettings.vehicleRPMValue =
      lerp(_vehicleSettings.vehicleRPMValue, _vehicleSettings.rpmCurve.evaluate(pitchAUDforRPM),
           rpmFactor);
}

void KoVehicleController::FuelManager() {
  if (!theEngineIsRunning) return;
  if (_fuel.infinityFuel) {
    currentFuelLiters = static_cast<float>(_fuel.capacityInLiters);
    return;
  }
  currentFuelLiters -=
      fuelUsePerSecond(pitchAUDforRPM, _sounds.speedOfEngineSound, _fuel.consumption) *
      eng::Time::deltaTime();
  if (!(currentFuelLiters > 0)) {
    currentFuelLiters = 0;
    StartEngineCoroutine(false);
  }
}

void KoVehicleController::ApplyTorque() {
  const bool powered = theEngineIsRunning && isDriven();
  float right = 1;
  float left = 1;
  if (powered) {
    const float a = finalAngleDegress;
    const float s = volantDir_horizontalInput;
    const float k = _wheels.differentialInfluence;
    right = 1 + std::fabs(a / 60 * std::fabs(clamp(s, -1, 0)) * 0.2f) * k;
    left = 1 + std::fabs(a / 60 * clamp(s, 0, 1) * 0.2f) * k;
  }
  for (size_t slot = 0; slot < wheelColliderList.size(); ++slot) {
    eng::WheelCollider* wc = wheelAt(slot);
    WheelClass* wheel = wheelRecord(slot);
    if (!wc || !wheel || !wheel->wheelDrive) continue;
    if (!powered) {
      wc->motorTorque = 0;
      continue;
    }
    const bool isRight =
        slot == 0 || slot == 2 || (slot >= 4 && wheel->wheelPosition == WheelClass::Right);
    const bool isLeft =
        slot == 1 || slot == 3 || (slot >= 4 && wheel->wheelPosition == WheelClass::Left);
    const float factor = isRight ? right : (isLeft ? left : 1.0f);
    wc->motorTorque = factor * VehicleTorque(*wc, wheel->torqueFactor);
  }
}

float KoVehicleController::VehicleTorque(eng::WheelCollider& wc, float torqueInfluence) {
  const TorqueAdjustmentClass& t = _vehicleTorque;
  // 1 - 2. No torque without a pedal, over the top speed, or for a spinning wheel.
  if (pedal.amount < kPedalDeadZone || KMh > static_cast<float>(t.maxVelocityKMh)) return 0;
  const float rpm = std::fabs(wc.rpm());
  const float radius = wc.radius;
  if (!std::isfinite(rpm) || rpm * radius > 99999) return 0;
  if (KMh < 0.5f && radius > 0 && rpm > 25 / radius) return 0;
  if (!theEngineIsRunning || handBrakeTrue || isBraking || changinGears) return 0;

  // 3. Demand by gear.
  const int g = currentGear;
  const float x = t.speedOfGear > 0 ? KMh / t.speedOfGear : 0.0f;
  float d = t.engineTorque * static_cast<float>(_vehicleSettings.vehicleMass);
  if (g >= 1) {
    d *= pedal.throttle * gearCurve(t, std::min(g, gearCount(t)) - 1, x);
  } else if (g == -1) {
    const float reverse = automaticGears ? -pedal.brake : -pedal.throttle;
    d *= 0.8f * gearCurve(t, 0, x) * reverse;
  } else {
    return 0;
  }
  // 4. The applied torque follows the demand (once per driven wheel and step).
  if ((d > 0 && lastKnownTorque < 0) || (d < 0 && lastKnownTorque > 0)) lastKnownTorque = 0;
  lastKnownTorque = lerp(lastKnownTorque, d, clamp(fixedDeltaTime * t.speedEngineTorque, 0, 1));

  // 5. Ground factor.
  float k = 1;
  eng::WheelHit hit;
  if (wc.getGroundHit(hit)) {
    const int ground = MatchGroundIndex(hit);
    if (ground >= 0) k = _groundFriction.grounds[static_cast<size_t>(ground)].torqueInThisGround;
  }
  // 6. Damage factor.
  float h = 1;
  if (_damage.affectTorque)
    h = _damage.damageSupported > 0 ? vehicleLife / _damage.damageSupported : 0.0f;
  // 7. Higher gears pull less.
  const float e =
      clamp(1 + t.decreaseTorqueByGear - t.decreaseTorqueByGear * std::fabs(float(g)), 0.3f, 1);
  // 8.
  float torque = h * k * lastKnownTorque * vehicleScale * e * torqueInfluence;
  if (_vehicleState == isPlayer) torque += torque * rpmTorqueFactor;
  return std::isfinite(torque) ? torque : 0.0f;
}

}  // namespace game
