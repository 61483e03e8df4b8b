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

namespace game {

using eng::math::clamp;
using eng::math::lerp;
using eng::math::moveTowards;

namespace {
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

  // 1 - 2.
  CheckGroundedWheelsOnFixedUpdate();
  float dt = eng::Time::fixedDeltaTime();
  if (!(dt <= 1.0f && dt >= 0.0001f)) dt = 0.02f;
  fixedDeltaTime = dt;

  // 3.
  if (isDriven()) {
    VehicleSteeringWheel();
    if (!_suspension.vehicleCustomHeights.empty()) SetGeneralSuspensionHeight();
  }
  // 4 - 5.
  StabilizeMotorBrakeForce();
  inclinationFactorForcesDown =
      clamp(std::fabs(glm::dot(eng::Vec3(0, 1, 0), tr.up())), st.downForceAngleFactor, 1);
  // 6.
  if (KMh > 0.1f) {
    if (!_groundFriction.grounds.empty()) {
      for (size_t slot = 0; slot < wheels_.size(); ++slot)
        if (eng::WheelCollider* wc = wheels_[slot]) SetWheelCollidersFrictionFixedUpdate(*wc);
    }
    StabilizeVehicleRollForces();
    StabilizeVehicleRotation();
    StabilizeAngularRotation();
    StabilizeAirRotation();
    if (st.rigidbodyMaxDrag > 0.01f) {
      const float top = static_cast<float>(_vehicleTorque.maxVelocityKMh);
      float drag = top > 0 ? KMh / top * 0.2f : st.rigidbodyMaxDrag;
      drag = drag < 0.001f ? 0.001f : std::min(drag, st.rigidbodyMaxDrag);
      rb->setDrag(drag);
    }
  }
  // 7.
  ApplyTorque();
  Brakes();
  // 8. Extra gravity.
  if (st.extraGravity > 0) rb->addForce(eng::Vec3(0, -1, 0) * (st.extraGravity * mass));
  // 9. Down force, smoothed.
  const float target =
      groundedWheels > 0 ? inclinationFactorForcesDown * st.vehicleDownForce * mass : 0.0f;
  downForceFixedUpdateRef = lerp(downForceFixedUpdateRef, target, dt * 2.5f);
  rb->addForce(-tr.up() * downForceFixedUpdateRef);
  // 10. Tire forces.
  if (st.stabilizeTireSlips && (isDriven() || KMh > 0.1f)) {
    for (size_t slot = 0; slot < wheels_.size(); ++slot)
      if (eng::WheelCollider* wc = wheels_[slot]) SetWheelForces(*wc);
  }
  // 11. Impacts collected since the last pass become dents.
  damage_.processImpacts(*this);
  // 12. Coasting resistance.
  if (st.airDrag > 0.05f && KMh > 0.1f) {
    if (pedal.axis != 0)
      reverseForceTimer = 0;
    else if (reverseForceTimer < 3.1f)
      reverseForceTimer += dt;
    if (KMh > 2 && reverseForceTimer > 2)
      rb->addForce(-tr.forward() * (mass * st.airDrag * clamp(mediumRPM, -1, 1)));
  } else {
    reverseForceTimer = 0;
  }
  // 13.
  if (!isDriven()) return;
  // 14. ABS: the body is braked instead of the wheels.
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
    rb->addForce(-tr.forward() *
                 (clamp(KMh, 70, 150) * mass * _brakes.ABSForce * w * absLerpFactor));
  } else {
    absLerpFactor = KMh > 2.5f ? 0.0f : lerp(absLerpFactor, 1, dt * 3);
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
      if (std::fabs(volantDir_horizontalInput) < 0.15f)
        volantDir_horizontalInput = lerp(volantDir_horizontalInput, 0, dt * 0.5f);
    } else {
      volantDir_horizontalInput = horizontalInput;
      if (_damage.affectVolant && _damage.damageSupported > 0) {
        const float r = vehicleLife / _damage.damageSupported;
        // A damaged vehicle pulls to one side; the demand stays a valid steering input.
        if (r < 0.7f && r > 0)
          volantDir_horizontalInput =
              clamp(volantDir_horizontalInput + volantDistortion / r, -1, 1);
        else if (r < 0.7f)
          volantDir_horizontalInput =
              clamp(volantDir_horizontalInput + eng::math::sign(volantDistortion), -1, 1);
      }
    }
    angleSteeringClamp =
        moveTowards(angleSteeringClamp, volantDir_horizontalInput, sw.steeringWheelSpeed * dt);
    const float a = SteerAngleOptimized(angleSteeringClamp);
    finalAngleDegress = sw.useLerp ? lerp(finalAngleDegress, a, dt * 5) : a;
  }

  // 3. Steered wheels.
  for (size_t slot = 0; slot < wheels_.size(); ++slot) {
    eng::WheelCollider* wc = wheels_[slot];
    WheelClass* w = wheelRecord(slot);
    if (!wc || !w || !w->wheelTurn) continue;
    const float angle = finalAngleDegress * w->angleFactor;
    wc->steerAngle = w->reverseTurn ? -angle : angle;
  }
  // 4. Visible steering wheel.
  if (eng::GameObject* wheelObject = sw.steeringWheelObject.get()) {
    const float fraction = sw.maxAngle != 0 ? finalAngleDegress / sw.maxAngle : 0.0f;
    angleVolantIntern = moveTowards(angleVolantIntern, fraction, sw.steeringWheelSpeed * dt);
    const float k = sw.invertRotation ? -1.0f : 1.0f;
    const float angle = volantStartRotation + k * angleVolantIntern * sw.numberOfTurns * 360;
    eng::Vec3 e = wheelObject->transform().localEulerAngles();
    if (sw.rotationType == VolantSettingsClass::RotationInZ)
      e.z = angle;
    else
      e.y = angle;
    wheelObject->transform().setLocalEulerAngles(e);
  }
  // 5. A turn signal set by the driver cancels itself after the turn.
  if (disableBlinkers1) {
    if ((angleSteeringClamp > 0.6f && rightBlinkersOn) ||
        (angleSteeringClamp < -0.6f && leftBlinkersOn))
      disableBlinkers2 = true;
  }
  if (angleSteeringClamp > -0.1f && angleSteeringClamp < 0.1f &&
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
  // 1 - 2. Forward speed and slide angle.
  const float sf = glm::dot(v, F);
  const float q = clamp((sf - 0.1f) / 2.9f, 0, 1);
  const float e = eng::math::angle(v, F);
  const float b = glm::dot(v, R) >= 0 ? 1.0f : -1.0f;
  const float sa = b * e;
  // 3. Assistant steers into a slide beyond 2 degrees.
  const float assist =
      sw.steeringAssist > 0.1f ? q * sa * clamp(std::fabs(sa) - 2, 0, 1) * sw.steeringAssist : 0.0f;
  // 4 - 5. Demand limited by speed.
  float demand = sw.maxAngle * u;
  if (sw.steeringLimit > 0.1f && sf > 0.1f) {
    const float denom = sf * q * sw.steeringLimit;
    const float ratio = denom > 0 ? std::min(1.0f, 3 / denom) : 1.0f;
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
  if (std::fabs(KMh) > 1.2f) {
    const float mass = static_cast<float>(_vehicleSettings.vehicleMass);
    currentEngineBrakeLerpValue =
        lerp(currentEngineBrakeLerpValue, s * _brakes.forceEngineBrake * mass * 5, dt);
    if (eng::Rigidbody* rb = ko_Rigidbody.get())
      rb->addForce(-transform().forward() * currentEngineBrakeLerpValue);
  } else {
    currentEngineBrakeLerpValue = lerp(currentEngineBrakeLerpValue, 0, dt);
  }
}

void KoVehicleController::StabilizeVehicleRollForces() {
  const VehiclePhysicsStabilizersClass& st = _vehiclePhysicStabilizers;
  eng::Rigidbody* rb = ko_Rigidbody.get();
  if (st.antiRollForce <= 0.05f || !rb) return;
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
  if (_vehiclePhysicStabilizers.stabilizeSlippage <= 0.1f) return;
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
  if (std::fabs(change) < 10) {
    const eng::Quat turn = eng::math::angleAxis(
        change * _vehiclePhysicStabilizers.stabilizeSlippage, eng::Vec3(0, 1, 0));
    rb->setVelocity(turn * rb->velocity());
  }
  previousRotation = yaw;
}

void KoVehicleController::StabilizeAngularRotation() {
  const float k = _vehiclePhysicStabilizers.stabilizeAngularVelocity;
  eng::Rigidbody* rb = ko_Rigidbody.get();
  if (k <= 0.1f || std::fabs(volantDir_horizontalInput) >= 0.9f || !rb) return;
  const eng::Vec3 w = rb->angularVelocity();
  rb->setAngularVelocity(eng::math::lerp(w, eng::Vec3(w.x, 0, w.z), fixedDeltaTime * k));
}

void KoVehicleController::StabilizeAirRotation() {
  const float air = _vehiclePhysicStabilizers.airRotation;
  eng::Rigidbody* rb = ko_Rigidbody.get();
  if (_vehicleState != isPlayer || air <= 0.02f || damage_.touching() || groundedWheels > 0 || !rb)
    return;
  const eng::Transform& tr = transform();
  const float mass = static_cast<float>(_vehicleSettings.vehicleMass);
  const eng::Vec3 tilt = glm::cross(tr.up(), eng::Vec3(0, 1, 0));
  rb->addTorque((tilt * (air * 5) - rb->angularVelocity()) * (mass * 0.02f),
                eng::ForceMode::Impulse);
  if (std::fabs(volantDir_horizontalInput) > 0.1f)
    rb->addTorque(tr.forward() * (-volantDir_horizontalInput * mass * air * 1.5f));
  if (pedal.amount > kAirControlPedal) rb->addTorque(tr.right() * (pedal.axis * mass * air * 1.1f));
}

// ---------------------------------------------------------------------------------------
// Brakes.

void KoVehicleController::Brakes() {
  const VehicleBrakesClass& br = _brakes;
  const float mass = static_cast<float>(_vehicleSettings.vehicleMass);
  // 1. Hand brake.
  const float h = handBrakeTrue && (isDriven() || automaticGears) ? 1.0f : 0.0f;
  const float H = br.handBrakeLock ? h * 1000 : h;
  // 2. Pedal and the foot-brake share.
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
  // 3.
  const float sumHandBrake = H * br.vehicleBrakingForce * mass * 2;
  float sumFootBrake = c * br.vehicleBrakingForce * mass;
  // 4. Holding brake of an almost still vehicle with no pedal.
  const float pedalLimit = _vehicleState == isAI ? kHoldingBrakePedalAI : kHoldingBrakePedalPlayer;
  const bool allGrounded =
      wheelFDIsGrounded && wheelFEIsGrounded && wheelTDIsGrounded && wheelTEIsGrounded;
  if (isDriven() && br.brakingWithLowRpm && allGrounded && std::fabs(p) < pedalLimit &&
      std::fabs(mediumRPM) < 15 && sumFootBrake + sumHandBrake < 100 && !handBrakeTrue) {
    brakingAuto = true;
    sumFootBrake = br.vehicleBrakingForce * 5 * mass;
  } else {
    brakingAuto = false;
  }
  // 5 - 6.
  isBraking = sumFootBrake > 1;
  if (br.ABS && !brakingAuto && sumFootBrake > 1 && KMh > 1.2f) sumFootBrake = 0;
  // 7.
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
  // 1 - 2.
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
  // 3.
  if (wc.brakeTorque >= 900000000.0f) return;
  const float rpm = wc.rpm();
  const bool grounded = wc.isGrounded();
  const float stepBrake = br.vehicleBrakingForce * mass * dt * 100;
  // 4. A wheel spinning in the air comes to rest.
  if (!grounded && std::fabs(rpm) > 0.5f && pedal.amount < kPedalDeadZone && wc.motorTorque < 5)
    wc.brakeTorque += stepBrake;
  // 5. Parked.
  if (grounded && !isDriven() && br.brakeOnExitingTheVehicle && KMh < 0.5f)
    wc.brakeTorque += stepBrake;
  // 6. Creeping forward with no pedal.
  if (KMh < 0.5f && pedal.amount < kPedalDeadZone && wc.radius > 0 && rpm > 25 / wc.radius)
    wc.brakeTorque += dt * br.vehicleBrakingForce * mass * std::fabs(rpm);
}

}  // namespace game
