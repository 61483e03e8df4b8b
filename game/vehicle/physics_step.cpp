// The fixed physics step of the vehicle: steering (with the assistant and the speed limit),
// suspension height, engine brake, stabilisers, drag, drive torque, brakes, extra gravity,
// down force, tire forces, impacts, coasting resistance and ABS. All forces are continuous
// forces on the vehicle's body unless marked otherwise.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/drivetrain_math.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/vehicle_tuning.h"

namespace game {

using eng::math::clamp;
using eng::math::lerp;
using eng::math::moveTowards;

namespace {

// Speed-dependent linear drag: this share of the top speed's fraction, never below the floor;
// ceilings at or below kDragModelOff leave the drag alone.
constexpr float kDragAtTopSpeed = 0.2f;
constexpr float kDragFloor = 0.001f;
constexpr float kDragModelOff = 0.01f;
// Rate the down force follows its target, 1/s.
constexpr float kDownForceRate = 2.5f;
// Coasting resistance: acts from kCoastDelay s after the pedal is released, above
// kCoastMinKmh; the timer stops counting at kCoastTimerCap s. Weaker air drag is off.
constexpr float kCoastAirDragOff = 0.05f;
constexpr float kCoastDelay = 2.0f;
constexpr float kCoastTimerCap = 3.1f;
constexpr float kCoastMinKmh = 2.0f;
// ABS body brake: its strength follows the speed within these bounds (km/h); after braking
// the ramp refills at kAbsRampRefillRate (1/s) below kAbsRampResetKmh.
constexpr float kAbsSpeedLow = 70;
constexpr float kAbsSpeedHigh = 150;
constexpr float kAbsRampResetKmh = 2.5f;
constexpr float kAbsRampRefillRate = 3;

// Steering. With keepRotated, a demand within the centre zone drifts back to the centre at
// kKeepRotatedReturnRate (1/s). A damaged vehicle pulls to one side below kPullLifeShare of
// its life. useLerp smooths the steer angle at kSteerLerpRate (1/s).
constexpr float kKeepRotatedCentreZone = 0.15f;
constexpr float kKeepRotatedReturnRate = 0.5f;
constexpr float kPullLifeShare = 0.7f;
constexpr float kSteerLerpRate = 5;
// A driver's turn signal cancels itself once the steering passed kSignalTurnDemand and came
// back within kSignalCentreDemand (fractions of full lock).
constexpr float kSignalTurnDemand = 0.6f;
constexpr float kSignalCentreDemand = 0.1f;
// Degrees of visible steering-wheel turn per turn.
constexpr float kDegreesPerTurn = 360;
// Steering assistant and speed limit: forward speed where they start (m/s) and the span over
// which they reach full strength (m/s); the assistant steers into slides beyond
// kAssistSlideDegrees; the limit keeps the lateral demand near kSteerLimitLateral (m/s); and
// below kAssistOff the assistant or limit strength counts as off.
constexpr float kAssistStartSpeed = 0.1f;
constexpr float kAssistRampSpeed = 2.9f;
constexpr float kAssistSlideDegrees = 2;
constexpr float kSteerLimitLateral = 3;
constexpr float kAssistOff = 0.1f;

// Engine brake: below this speed none acts, km/h; its force per kg at full strength, N/kg.
constexpr float kEngineBrakeMinKmh = 1.2f;
constexpr float kEngineBrakePerKg = 5;
// Weaker anti-roll than this is off (per kg).
constexpr float kAntiRollOff = 0.05f;
// Heading changes beyond this per step are not followed by the velocity, degrees.
constexpr float kSlippageMaxTurnDegrees = 10;
// Weaker slippage or yaw stabilisation than this is off; steering beyond kYawDampSteer
// (fraction of full lock) keeps its yaw rate.
constexpr float kStabiliserOff = 0.1f;
constexpr float kYawDampSteer = 0.9f;
// Air control: weaker than kAirControlOff is off; the levelling gain (1/s per unit of tilt)
// and impulse per kg, and the steering and pitching torques per kg; steering below
// kAirSteerDemand does nothing.
constexpr float kAirControlOff = 0.02f;
constexpr float kAirLevelGain = 5;
constexpr float kAirLevelImpulsePerKg = 0.02f;
constexpr float kAirSteerTorque = 1.5f;
constexpr float kAirPitchTorque = 1.1f;
constexpr float kAirSteerDemand = 0.1f;

// Brakes. A locking hand brake multiplies its torque; the hand brake is twice the foot
// brake's torque per kg; the holding brake of an almost still vehicle (wheels below
// kHoldingRpm, brakes below kHoldingMaxTorque N·m) is kHoldingBrakeFactor times the foot
// brake. Below kBrakeActs N·m the foot brake counts as released; with ABS the wheels are not
// braked above kAbsMinKmh. A brake torque of kLockedTorque N·m or more is a locked wheel.
constexpr float kHandBrakeLockFactor = 1000;
constexpr float kHandBrakeFactor = 2;
constexpr float kHoldingBrakeFactor = 5;
constexpr float kHoldingRpm = 15;
constexpr float kHoldingMaxTorque = 100;
constexpr float kBrakeActs = 1;
constexpr float kAbsMinKmh = 1.2f;
constexpr float kLockedTorque = 900000000.0f;
// The extra wheel brakes: brake torque per kg and second added each step (a wheel spinning in
// the air, a parked vehicle); a wheel spinning in the air faster than kAirSpinRpm with less
// than kAirSpinMotorTorque N·m of drive comes to rest.
constexpr float kStepBrakePerKgSecond = 100;
constexpr float kAirSpinRpm = 0.5f;
constexpr float kAirSpinMotorTorque = 5;

// World yaw of a rotation, degrees in [0, 360).
float worldYaw(const eng::Transform& t) {
  return t.eulerAngles().y;
}
}  // namespace

void KoVehicleController::fixedUpdate() {
  if (_error || !setUpDone_) return;
  eng::Rigidbody* rb = ko_Rigidbody.get();
  if (!rb) return;
  resolveWheels();
  pedal = Pedal::decode(verticalInput);
  const eng::Transform& tr = transform();
  const float mass = static_cast<float>(_vehicleSettings.vehicleMass);
  const VehiclePhysicsStabilizersClass& st = _vehiclePhysicStabilizers;

  // Which wheels touch ground, and the length of this step.
  CheckGroundedWheelsOnFixedUpdate();
  float dt = eng::Time::fixedDeltaTime();
  if (!(dt <= kLongestStep && dt >= kShortestStep)) dt = kFallbackStep;
  fixedDeltaTime = dt;

  // The driver steers and picks the suspension height.
  if (isDriven()) {
    VehicleSteeringWheel();
    if (!_suspension.vehicleCustomHeights.empty()) SetGeneralSuspensionHeight();
  }
  // Engine brake, and how level the body is (it scales the down force and anti-roll).
  StabilizeMotorBrakeForce();
  inclinationFactorForcesDown =
      clamp(std::fabs(glm::dot(eng::Vec3(0, 1, 0), tr.up())), st.downForceAngleFactor, 1);
  // Moving: ground friction, stabilisers and the speed-dependent drag.
  if (KMh > kMovingKmh) {
    if (!_groundFriction.grounds.empty()) {
      for (size_t slot = 0; slot < wheels_.size(); ++slot)
        if (eng::WheelCollider* wc = wheels_[slot]) SetWheelCollidersFrictionFixedUpdate(*wc);
    }
    StabilizeVehicleRollForces();
    StabilizeVehicleRotation();
    StabilizeAngularRotation();
    StabilizeAirRotation();
    if (st.rigidbodyMaxDrag > kDragModelOff) {
      const float top = static_cast<float>(_vehicleTorque.maxVelocityKMh);
      float drag = top > 0 ? KMh / top * kDragAtTopSpeed : st.rigidbodyMaxDrag;
      drag = drag < kDragFloor ? kDragFloor : std::min(drag, st.rigidbodyMaxDrag);
      rb->setDrag(drag);
    }
  }
  // Drive torque and wheel brakes.
  ApplyTorque();
  Brakes();
  // Extra gravity.
  if (st.extraGravity > 0) rb->addForce(eng::Vec3(0, -1, 0) * (st.extraGravity * mass));
  // Down force, smoothed.
  const float target =
      groundedWheels > 0 ? inclinationFactorForcesDown * st.vehicleDownForce * mass : 0.0f;
  downForceFixedUpdateRef = lerp(downForceFixedUpdateRef, target, dt * kDownForceRate);
  rb->addForce(-tr.up() * downForceFixedUpdateRef);
  // Tire forces.
  if (st.stabilizeTireSlips && (isDriven() || KMh > kMovingKmh)) {
    for (size_t slot = 0; slot < wheels_.size(); ++slot)
      if (eng::WheelCollider* wc = wheels_[slot]) SetWheelForces(*wc);
  }
  // Impacts collected since the last pass become dents.
  damage_.processImpacts(*this);
  // Coasting resistance a while after the pedal is released.
  if (st.airDrag > kCoastAirDragOff && KMh > kMovingKmh) {
    if (pedal.axis != 0)
      reverseForceTimer = 0;
    else if (reverseForceTimer < kCoastTimerCap)
      reverseForceTimer += dt;
    if (KMh > kCoastMinKmh && reverseForceTimer > kCoastDelay)
      rb->addForce(-tr.forward() * (mass * st.airDrag * clamp(mediumRPM, -1, 1)));
  } else {
    reverseForceTimer = 0;
  }
  // Nobody drives: no ABS.
  if (!isDriven()) return;
  // ABS: the body is braked instead of the wheels.
  if (_brakes.ABS && isBraking) {
    if (!wheelFDIsGrounded || !wheelFEIsGrounded || !wheelTDIsGrounded || !wheelTEIsGrounded)
      return;
    absLerpFactor =
        _brakes.brakeSlowly ? lerp(absLerpFactor, 1, dt * _brakes.speedBrakeSlowly) : 1.0f;
    float w = 0;
    const float brake = pedal.brake;
    if (automaticGears) {
      if (currentGear >= 1)
        w = mediumRPM > 0 ? brake : 0.0f;
      else
        w = mediumRPM < 0 ? -pedal.throttle : 0.0f;
    } else {
      w = mediumRPM > 0 ? brake : (mediumRPM < 0 ? -brake : 0.0f);
    }
    rb->addForce(-tr.forward() * (clamp(KMh, kAbsSpeedLow, kAbsSpeedHigh) * mass *
                                  _brakes.ABSForce * w * absLerpFactor));
  } else {
    absLerpFactor = KMh > kAbsRampResetKmh ? 0.0f : lerp(absLerpFactor, 1, dt * kAbsRampRefillRate);
  }
}

// ---------------------------------------------------------------------------------------
// Steering.

void KoVehicleController::VehicleSteeringWheel() {
  const VolantSettingsClass& sw = _steeringWheel;
  const float dt = fixedDeltaTime;
  if (_vehicleState == isAI) {
    volantDir_horizontalInput = horizontalInput;
    angleSteeringClamp =
        moveTowards(angleSteeringClamp, horizontalInput, sw.steeringWheelSpeed * dt);
    finalAngleDegress = SteerAngleOptimized(angleSteeringClamp);
  } else {
    if (sw.keepRotated) {
      volantDir_horizontalInput =
          clamp(volantDir_horizontalInput + horizontalInput * dt * sw.steeringWheelSpeed, -1, 1);
      if (std::fabs(volantDir_horizontalInput) < kKeepRotatedCentreZone)
        volantDir_horizontalInput = lerp(volantDir_horizontalInput, 0, dt * kKeepRotatedReturnRate);
    } else {
      volantDir_horizontalInput = horizontalInput;
      if (_damage.affectVolant && _damage.damageSupported > 0) {
        const float r = vehicleLife / _damage.damageSupported;
        // A damaged vehicle pulls to one side; the demand stays a valid steering input.
        if (r < kPullLifeShare && r > 0)
          volantDir_horizontalInput =
              clamp(volantDir_horizontalInput + volantDistortion / r, -1, 1);
        else if (r < kPullLifeShare)
          volantDir_horizontalInput =
              clamp(volantDir_horizontalInput + eng::math::sign(volantDistortion), -1, 1);
      }
    }
    angleSteeringClamp =
        moveTowards(angleSteeringClamp, volantDir_horizontalInput, sw.steeringWheelSpeed * dt);
    const float a = SteerAngleOptimized(angleSteeringClamp);
    finalAngleDegress = sw.useLerp ? lerp(finalAngleDegress, a, dt * kSteerLerpRate) : a;
  }

  // The steered wheels.
  for (size_t slot = 0; slot < wheels_.size(); ++slot) {
    eng::WheelCollider* wc = wheels_[slot];
    WheelClass* w = wheelRecord(slot);
    if (!wc || !w || !w->wheelTurn) continue;
    const float angle = finalAngleDegress * w->angleFactor;
    wc->steerAngle = w->reverseTurn ? -angle : angle;
  }
  // The visible steering wheel.
  if (eng::GameObject* wheelObject = sw.steeringWheelObject.get()) {
    const float fraction = sw.maxAngle != 0 ? finalAngleDegress / sw.maxAngle : 0.0f;
    angleVolantIntern = moveTowards(angleVolantIntern, fraction, sw.steeringWheelSpeed * dt);
    const float k = sw.invertRotation ? -1.0f : 1.0f;
    const float angle =
        volantStartRotation + k * angleVolantIntern * sw.numberOfTurns * kDegreesPerTurn;
    eng::Vec3 e = wheelObject->transform().localEulerAngles();
    if (sw.rotationType == VolantSettingsClass::RotationInZ)
      e.z = angle;
    else
      e.y = angle;
    wheelObject->transform().setLocalEulerAngles(e);
  }
  // A turn signal set by the driver cancels itself after the turn.
  if (disableBlinkers1) {
    if ((angleSteeringClamp > kSignalTurnDemand && rightBlinkersOn) ||
        (angleSteeringClamp < -kSignalTurnDemand && leftBlinkersOn))
      disableBlinkers2 = true;
  }
  if (angleSteeringClamp > -kSignalCentreDemand && angleSteeringClamp < kSignalCentreDemand &&
      (rightBlinkersOn || leftBlinkersOn) && disableBlinkers2) {
    rightBlinkersOn = false;
    leftBlinkersOn = false;
    disableBlinkers1 = false;
    disableBlinkers2 = false;
  }
}

float KoVehicleController::SteerAngleOptimized(float u) {
  const VolantSettingsClass& sw = _steeringWheel;
  const eng::Rigidbody* rb = ko_Rigidbody.get();
  const eng::Vec3 v = rb ? rb->velocity() : eng::Vec3(0, 0, 0);
  const eng::Transform& tr = transform();
  const eng::Vec3 F = tr.forward();
  const eng::Vec3 R = tr.right();
  // Forward speed and slide angle.
  const float sf = glm::dot(v, F);
  const float q = clamp((sf - kAssistStartSpeed) / kAssistRampSpeed, 0, 1);
  const float e = eng::math::angle(v, F);
  const float b = glm::dot(v, R) >= 0 ? 1.0f : -1.0f;
  const float sa = b * e;
  // The assistant steers into a slide.
  const float assist =
      sw.steeringAssist > kAssistOff
          ? q * sa * clamp(std::fabs(sa) - kAssistSlideDegrees, 0, 1) * sw.steeringAssist
          : 0.0f;
  // The demand, limited by speed.
  float demand = sw.maxAngle * u;
  if (sw.steeringLimit > kAssistOff && sf > kAssistStartSpeed) {
    const float denom = sf * q * sw.steeringLimit;
    const float ratio = denom > 0 ? std::min(1.0f, kSteerLimitLateral / denom) : 1.0f;
    const float limit = std::asin(ratio) * eng::math::kRad2Deg;
    const float bound = std::min(sw.maxAngle, std::max(limit, std::fabs(sa)));
    demand = clamp(demand, -bound, bound);
  }
  const float result = clamp(assist + demand, -sw.maxAngle, sw.maxAngle);
  return std::isfinite(result) ? result : 0.0f;
}

void KoVehicleController::SetGeneralSuspensionHeight() {
  const auto& heights = _suspension.vehicleCustomHeights;
  const int index = _suspension.indexCustomSuspensionHeight;
  if (heights.empty() || index < 0 || static_cast<size_t>(index) >= heights.size()) return;
  const float target = heights[static_cast<size_t>(index)];
  for (eng::WheelCollider* wc : wheels_) {
    if (wc && wc->suspensionDistance != target)
      wc->suspensionDistance = moveTowards(wc->suspensionDistance, target, fixedDeltaTime);
  }
}

// ---------------------------------------------------------------------------------------
// Stabilisers.

void KoVehicleController::StabilizeMotorBrakeForce() {
  const float dt = fixedDeltaTime;
  if (!theEngineIsRunning) {
    currentEngineBrakeLerpValue = 0;
    return;
  }
  const TorqueAdjustmentClass& t = _vehicleTorque;
  const int band = std::min(std::max(currentGear - 1, 0), gearCount(t) - 1);
  const float top = t.speedOfGear * static_cast<float>(tableValue(t.maxVelocityGears, band)) *
                    _brakes.speedFactorEngineBrake;
  if (KMh <= top) {
    currentEngineBrakeLerpValue = lerp(currentEngineBrakeLerpValue, 0, dt);
    return;
  }
  if (!wheelFDIsGrounded || !wheelFEIsGrounded || !wheelTDIsGrounded || !wheelTEIsGrounded) return;
  float s;
  if (currentGear >= 1)
    s = mediumRPM > 0 ? 1.0f : 0.0f;
  else
    s = mediumRPM < 0 ? -1.0f : 0.0f;
  if (std::fabs(KMh) > kEngineBrakeMinKmh) {
    const float mass = static_cast<float>(_vehicleSettings.vehicleMass);
    currentEngineBrakeLerpValue = lerp(currentEngineBrakeLerpValue,
                                       s * _brakes.forceEngineBrake * mass * kEngineBrakePerKg, dt);
    if (eng::Rigidbody* rb = ko_Rigidbody.get())
      rb->addForce(-transform().forward() * currentEngineBrakeLerpValue);
  } else {
    currentEngineBrakeLerpValue = lerp(currentEngineBrakeLerpValue, 0, dt);
  }
}

void KoVehicleController::StabilizeVehicleRollForces() {
  const VehiclePhysicsStabilizersClass& st = _vehiclePhysicStabilizers;
  eng::Rigidbody* rb = ko_Rigidbody.get();
  if (st.antiRollForce <= kAntiRollOff || !rb) return;
  const float mass = static_cast<float>(_vehicleSettings.vehicleMass);
  // Compression of each main wheel: 0 fully compressed ... 1 fully extended or in the air.
  float travel[4] = {1, 1, 1, 1};
  bool grounded[4] = {false, false, false, false};
  for (size_t slot = 0; slot < 4; ++slot) {
    eng::WheelCollider* wc = wheelAt(slot);
    eng::WheelHit hit;
    if (!wc || !wc->getGroundHit(hit)) continue;
    grounded[slot] = true;
    if (wc->suspensionDistance > 0) {
      const float localY = wc->transform().inverseTransformPoint(hit.point).y;
      travel[slot] = (-localY - wc->radius) / wc->suspensionDistance;
    }
  }
  auto axle = [&](size_t rightSlot, size_t leftSlot) {
    const float f = inclinationFactorForcesDown * (travel[leftSlot] - travel[rightSlot]) *
                    st.antiRollForce * mass;
    if (grounded[leftSlot]) {
      eng::WheelCollider* wc = wheelAt(leftSlot);
      rb->addForceAtPosition(wc->transform().up() * -f, wc->transform().position());
    }
    if (grounded[rightSlot]) {
      eng::WheelCollider* wc = wheelAt(rightSlot);
      rb->addForceAtPosition(wc->transform().up() * f, wc->transform().position());
    }
  };
  axle(2, 3);  // rear
  axle(0, 1);  // front
}

void KoVehicleController::StabilizeVehicleRotation() {
  if (_vehiclePhysicStabilizers.stabilizeSlippage <= kStabiliserOff) return;
  eng::Rigidbody* rb = ko_Rigidbody.get();
  if (!rb) return;
  for (eng::WheelCollider* wc : wheels_) {
    if (!wc) continue;
    eng::WheelHit hit;
    wc->getGroundHit(hit);
    if (eng::math::sqrMagnitude(hit.normal) < 1e-10f) return;  // some wheel in the air
  }
  const float yaw = worldYaw(transform());
  const float change = yaw - previousRotation;
  if (std::fabs(change) < kSlippageMaxTurnDegrees) {
    const eng::Quat turn = eng::math::angleAxis(
        change * _vehiclePhysicStabilizers.stabilizeSlippage, eng::Vec3(0, 1, 0));
    rb->setVelocity(turn * rb->velocity());
  }
  previousRotation = yaw;
}

void KoVehicleController::StabilizeAngularRotation() {
  const float k = _vehiclePhysicStabilizers.stabilizeAngularVelocity;
  eng::Rigidbody* rb = ko_Rigidbody.get();
  if (k <= kStabiliserOff || std::fabs(volantDir_horizontalInput) >= kYawDampSteer || !rb) return;
  const eng::Vec3 w = rb->angularVelocity();
  rb->setAngularVelocity(eng::math::lerp(w, eng::Vec3(w.x, 0, w.z), fixedDeltaTime * k));
}

void KoVehicleController::StabilizeAirRotation() {
  const float air = _vehiclePhysicStabilizers.airRotation;
  eng::Rigidbody* rb = ko_Rigidbody.get();
  if (_vehicleState != isPlayer || air <= kAirControlOff || damage_.touching() ||
      groundedWheels > 0 || !rb)
    return;
  const eng::Transform& tr = transform();
  const float mass = static_cast<float>(_vehicleSettings.vehicleMass);
  const eng::Vec3 tilt = glm::cross(tr.up(), eng::Vec3(0, 1, 0));
  rb->addTorque(
      (tilt * (air * kAirLevelGain) - rb->angularVelocity()) * (mass * kAirLevelImpulsePerKg),
      eng::ForceMode::Impulse);
  if (std::fabs(volantDir_horizontalInput) > kAirSteerDemand)
    rb->addTorque(tr.forward() * (-volantDir_horizontalInput * mass * air * kAirSteerTorque));
  if (pedal.amount > kAirControlPedal)
    rb->addTorque(tr.right() * (pedal.axis * mass * air * kAirPitchTorque));
}

// ---------------------------------------------------------------------------------------
// Brakes.

void KoVehicleController::Brakes() {
  const VehicleBrakesClass& br = _brakes;
  const float mass = static_cast<float>(_vehicleSettings.vehicleMass);
  // Hand brake.
  const float h = handBrakeTrue && (isDriven() || automaticGears) ? 1.0f : 0.0f;
  const float H = br.handBrakeLock ? h * kHandBrakeLockFactor : h;
  // The pedal and the foot-brake share: with automatic gears the pedal against the gear's
  // direction brakes.
  float p = 0;
  float c = 0;
  auto shareByGear = [&] {
    if (currentGear >= 1 || (currentGear == 0 && mediumRPM > 0)) return std::fabs(clamp(p, -1, 0));
    return clamp(p, 0, 1);
  };
  if (_vehicleState == isAI) {
    p = pedal.axis;
    c = shareByGear();
  } else if (_vehicleState == isPlayer) {
    p = pedal.amount < kPedalDeadZone ? 0.0f : pedal.axis;
    c = automaticGears ? shareByGear() : std::fabs(clamp(p, -1, 0));
  }
  // Torques of the hand and foot brake.
  const float sumHandBrake = H * br.vehicleBrakingForce * mass * kHandBrakeFactor;
  float sumFootBrake = c * br.vehicleBrakingForce * mass;
  // Holding brake of an almost still vehicle with no pedal.
  const float pedalLimit = _vehicleState == isAI ? kHoldingBrakePedalAI : kHoldingBrakePedalPlayer;
  const bool allGrounded =
      wheelFDIsGrounded && wheelFEIsGrounded && wheelTDIsGrounded && wheelTEIsGrounded;
  if (isDriven() && br.brakingWithLowRpm && allGrounded && std::fabs(p) < pedalLimit &&
      std::fabs(mediumRPM) < kHoldingRpm && sumFootBrake + sumHandBrake < kHoldingMaxTorque &&
      !handBrakeTrue) {
    brakingAuto = true;
    sumFootBrake = br.vehicleBrakingForce * kHoldingBrakeFactor * mass;
  } else {
    brakingAuto = false;
  }
  // With ABS a moving vehicle's wheels are not braked: the body is (fixedUpdate).
  isBraking = sumFootBrake > kBrakeActs;
  if (br.ABS && !brakingAuto && sumFootBrake > kBrakeActs && KMh > kAbsMinKmh) sumFootBrake = 0;
  // Every wheel.
  for (size_t slot = 0; slot < wheels_.size(); ++slot) {
    eng::WheelCollider* wc = wheels_[slot];
    WheelClass* w = wheelRecord(slot);
    if (wc && w) ApplyBrakeInWheels(*wc, w->wheelHandBrake, sumHandBrake, sumFootBrake);
  }
}

void KoVehicleController::ApplyBrakeInWheels(eng::WheelCollider& wc, bool handBrake, float sumHand,
                                             float sumFoot) {
  const VehicleBrakesClass& br = _brakes;
  const float dt = fixedDeltaTime;
  const float mass = static_cast<float>(_vehicleSettings.vehicleMass);
  // The brake torque, rising gradually with brakeSlowly; a parked vehicle keeps only its
  // hand brake.
  if (isDriven()) {
    const float target = handBrake ? sumHand + sumFoot : sumFoot;
    if (!br.brakeSlowly)
      wc.brakeTorque = target;
    else if (sumFoot != 0)
      wc.brakeTorque = lerp(wc.brakeTorque, target, dt * br.speedBrakeSlowly);
    else
      wc.brakeTorque = handBrake ? sumHand : 0.0f;
  } else if (handBrake && sumHand > wc.brakeTorque) {
    wc.brakeTorque =
        br.brakeSlowly ? lerp(wc.brakeTorque, sumHand, dt * br.speedBrakeSlowly) : sumHand;
  }
  // A locked wheel needs nothing more.
  if (wc.brakeTorque >= kLockedTorque) return;
  const float rpm = wc.rpm();
  const bool grounded = wc.isGrounded();
  const float stepBrake = br.vehicleBrakingForce * mass * dt * kStepBrakePerKgSecond;
  // A wheel spinning in the air comes to rest.
  if (!grounded && std::fabs(rpm) > kAirSpinRpm && pedal.amount < kPedalDeadZone &&
      wc.motorTorque < kAirSpinMotorTorque)
    wc.brakeTorque += stepBrake;
  // Parked.
  if (grounded && !isDriven() && br.brakeOnExitingTheVehicle && KMh < kStandstillKmh)
    wc.brakeTorque += stepBrake;
  // Creeping forward with no pedal.
  if (KMh < kStandstillKmh && pedal.amount < kPedalDeadZone && wc.radius > 0 &&
      rpm > kCreepRpmRadius / wc.radius)
    wc.brakeTorque += dt * br.vehicleBrakingForce * mass * std::fabs(rpm);
}

}  // namespace game
