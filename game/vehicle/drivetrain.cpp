// Drivetrain: average wheel speed, engine speed and pitch, fuel, and the drive torque of each
// driven wheel (the gearbox is VehicleGearbox). There is no simulated crankshaft: engine
// speed comes from road speed within the current gear's band, and torque from a per-gear
// curve over road speed.
#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/drivetrain_math.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/vehicle_tuning.h"

namespace game {

using eng::math::clamp;
using eng::math::lerp;

namespace {
// Wheel speeds below this read as standing, rpm.
constexpr float kStillWheelRpm = 0.01f;
// Engine speed follows its target at this rate, 1/s; revving freely, the pedal takes the pitch
// this share of the way from idle to the top.
constexpr float kRpmRate = 10;
constexpr float kFreeRevShare = 0.8f;
// The launch torque bonus: weaker settings than kLaunchBonusOff are off; it builds at
// kLaunchBonusRise and fades at kLaunchBonusFall, 1/s.
constexpr float kLaunchBonusOff = 0.25f;
constexpr float kLaunchBonusRise = 2.5f;
constexpr float kLaunchBonusFall = 1.5f;
// Differential: the steer angle over this many degrees, times kDifferentialShare, shifts
// torque to the outer wheels.
constexpr float kDifferentialDegrees = 60;
constexpr float kDifferentialShare = 0.2f;
// A wheel whose surface speed (rpm x radius) exceeds this spins freely: no torque.
constexpr float kSpinningRpmRadius = 99999;
// Reverse gear pulls with this share of first gear's torque.
constexpr float kReverseTorqueShare = 0.8f;
// Higher gears never pull less than this share.
constexpr float kLowestGearTorqueShare = 0.3f;
}  // namespace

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
  if (!std::isfinite(m) || std::fabs(m) < kStillWheelRpm) m = 0;
  mediumRPM = m;
}

void KoVehicleController::VehicleRPMFunction() {
  const float dt = eng::Time::deltaTime();
  const float rpmFactor = clamp(dt * kRpmRate, 0, 1);
  if (!theEngineIsRunning || !isDriven()) {
    pitchAUDforRPM = 0;
    rpmTorqueFactor = 0;
    _vehicleSettings.vehicleRPMValue = lerp(_vehicleSettings.vehicleRPMValue, 0, rpmFactor);
    return;
  }
  const TorqueAdjustmentClass& t = _vehicleTorque;
  const float S = _sounds.speedOfEngineSound;
  const int g = currentGear;

  // Road pitch from the gear band.
  pitchAUDforRPM = clamp(roadPitch(t, g, KMh, S), kIdlePitch, S);
  // Free revving in neutral or against the hand brake.
  if (handBrakeTrue || g == 0) {
    const float revving = automaticGears ? pedal.amount : pedal.throttle;
    pitchAUDforRPM = clamp(revving * S * kFreeRevShare + kIdlePitch, kIdlePitch, S);
  }
  // Launch bonus of a revved start.
  if (t.rpmAffectsTheTorque > kLaunchBonusOff) {
    if (pedal.amount > kLaunchPedal && (handBrakeTrue || g == 0))
      rpmTorqueFactor =
          lerp(rpmTorqueFactor, t.rpmAffectsTheTorque, clamp(dt * kLaunchBonusRise, 0, 1));
    else
      rpmTorqueFactor = lerp(rpmTorqueFactor, 0, clamp(dt * kLaunchBonusFall, 0, 1));
  } else {
    rpmTorqueFactor = 0;
  }
  // Engine speed for gauges and sounds.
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
    right =
        1 +
        std::fabs(a / kDifferentialDegrees * std::fabs(clamp(s, -1, 0)) * kDifferentialShare) * k;
    left = 1 + std::fabs(a / kDifferentialDegrees * clamp(s, 0, 1) * kDifferentialShare) * k;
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
  // No torque without a pedal, over the top speed, or for a spinning or creeping wheel.
  if (pedal.amount < kPedalDeadZone || KMh > static_cast<float>(t.maxVelocityKMh)) return 0;
  const float rpm = std::fabs(wc.rpm());
  const float radius = wc.radius;
  if (!std::isfinite(rpm) || rpm * radius > kSpinningRpmRadius) return 0;
  if (KMh < kStandstillKmh && radius > 0 && rpm > kCreepRpmRadius / radius) return 0;
  if (!theEngineIsRunning || handBrakeTrue || isBraking || gearbox_.changinGears()) return 0;

  // Demand by gear.
  const int g = currentGear;
  const float x = t.speedOfGear > 0 ? KMh / t.speedOfGear : 0.0f;
  float d = t.engineTorque * static_cast<float>(_vehicleSettings.vehicleMass);
  if (g >= 1) {
    d *= pedal.throttle * gearCurve(t, std::min(g, gearCount(t)) - 1, x);
  } else if (g == -1) {
    const float reverse = automaticGears ? -pedal.brake : -pedal.throttle;
    d *= kReverseTorqueShare * gearCurve(t, 0, x) * reverse;
  } else {
    return 0;
  }
  // The applied torque follows the demand (once per driven wheel and step).
  if ((d > 0 && lastKnownTorque < 0) || (d < 0 && lastKnownTorque > 0)) lastKnownTorque = 0;
  lastKnownTorque = lerp(lastKnownTorque, d, clamp(fixedDeltaTime * t.speedEngineTorque, 0, 1));

  // Ground factor.
  float k = 1;
  eng::WheelHit hit;
  if (wc.getGroundHit(hit)) {
    const int ground = MatchGroundIndex(hit);
    if (ground >= 0) k = _groundFriction.grounds[static_cast<size_t>(ground)].torqueInThisGround;
  }
  // Damage factor.
  float h = 1;
  if (_damage.affectTorque)
    h = _damage.damageSupported > 0 ? vehicleLife / _damage.damageSupported : 0.0f;
  // Higher gears pull less.
  const float e = clamp(1 + t.decreaseTorqueByGear - t.decreaseTorqueByGear * std::fabs(float(g)),
                        kLowestGearTorqueShare, 1);
  // The wheel's torque, with the player's launch bonus.
  float torque = h * k * lastKnownTorque * vehicleScale * e * torqueInfluence;
  if (_vehicleState == isPlayer) torque += torque * rpmTorqueFactor;
  return std::isfinite(torque) ? torque : 0.0f;
}

}  // namespace game
