// The dashboard, both models: the on-screen panel fed with numbers (model 1) and the cab's own
// needles and gear text (model 2). Called once per frame for every vehicle, after fuel.
#include <algorithm>
#include <string>

#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/ko_vs_gauges.h"

namespace game {
namespace {

// Frame-rate independent smoothing towards the target, k = clamp(5 dt, 0, 1).
void smoothTowards(float& value, float target, float dt) {
  // At dt 0.02 the value closes a tenth of the gap. From 0.2 s on k stays 1, so a long frame lands
  // on the target instead of overshooting it.
  float k = std::clamp(5.0f * dt, 0.0f, 1.0f);
  value += (target - value) * k;
}

eng::Vec3 turned(const eng::Vec3& start, SpeedometerModel2::RotType axis, float degrees) {
  // Works on a copy of the resting angles, so the turn is absolute and does not add up from frame
  // to frame.
  eng::Vec3 e = start;
  if (axis == SpeedometerModel2::RotationInY)
    e.y += degrees;
  else
    e.z += degrees;
  return e;
}

std::string gearLabel(int gear) {
  // Neutral reads "D0", the same text PrepareSpeedometers sets at first.
  return gear < 0 ? "R" : "D" + std::to_string(gear);
}

}  // namespace

void SpeedometerModel1::visit(eng::FieldVisitor& v) {
  field(v, "canvas_Gauges", canvas_Gauges);
  field(v, "setSizeViaCode", setSizeViaCode);
  field(v, "_UIScale", _UIScale);
  field(v, "setPositionViaCode", setPositionViaCode);
  field(v, "_UIHorizontalOffset", _UIHorizontalOffset);
}

void SpeedometerModel2::visit(eng::FieldVisitor& v) {
  field(v, "masterObject", masterObject);
  field(v, "rotationAxisSPEED", rotationAxisSPEED);
  field(v, "speedometerSpeedPointer", speedometerSpeedPointer);
  field(v, "speedPointerRotationFactor", speedPointerRotationFactor);
  field(v, "rotationAxisRPM", rotationAxisRPM);
  field(v, "speedometerRPMPointer", speedometerRPMPointer);
  field(v, "RPMPointerRotationFactor", RPMPointerRotationFactor);
  field(v, "rotationAxisFUEL", rotationAxisFUEL);
  field(v, "speedometerFuelPointer", speedometerFuelPointer);
  field(v, "FuelPointerRotationFactor", FuelPointerRotationFactor);
  field(v, "gearText", gearText);
}

void SpeedometerAndOthersClass::visit(eng::FieldVisitor& v) {
  field(v, "_speedometerModel1", _speedometerModel1);
  field(v, "_speedometerModel2", _speedometerModel2);
}

void KoVehicleController::PrepareSpeedometers() {
  SpeedometerModel2& m2 = _speedometer._speedometerModel2;
  // The resting angles must be taken before SpeedometerAndOthers first turns the pointers. Taken
  // later, an already deflected pose would become the new zero.
  if (eng::GameObject* p = m2.speedometerSpeedPointer.get())
    speedPointerStartRotation = p->transform().localEulerAngles();
  if (eng::GameObject* p = m2.speedometerRPMPointer.get())
    rpmPointerStartRotation = p->transform().localEulerAngles();
  if (eng::GameObject* p = m2.speedometerFuelPointer.get())
    fuelPointerStartRotation = p->transform().localEulerAngles();
  if (eng::Text* t = m2.gearText.get()) t->setText("D0");
  if (KoVSGauges* panel = _speedometer._speedometerModel1.canvas_Gauges.get())
    panel->enableDamageText = _damage.enableDamage;
}

void KoVehicleController::SpeedometerAndOthers() {
  const float dt = eng::Time::deltaTime();
  const bool player = _vehicleState == isPlayer;
  // The lower bound of 1 here and for the engine speed keeps the shares below from dividing by
  // zero.
  const float maxKmh = static_cast<float>(std::max(1, _vehicleTorque.maxVelocityKMh));
  const float maxRpm = static_cast<float>(std::max(1, _vehicleSettings.maxVehicleRPM));
  // With the engine off both targets are 0, so the needles sink even while the vehicle still
  // rolls.
  const float speedTarget = theEngineIsRunning ? KMh / maxKmh : 0.0f;
  const float rpmTarget = theEngineIsRunning ? _vehicleSettings.vehicleRPMValue / maxRpm : 0.0f;
  // This is the share of the tank used up, not what is left: 30 of 40 litres gives 0.25. The panel
  // and the fuel needle both take it in this sense.
  const float fuelEmpty = 1.0f - std::clamp(currentFuelLiters, 0.00001f, 500.0f) /
                                     static_cast<float>(std::max(1, _fuel.capacityInLiters));

  // Model 1: the on-screen panel.
  SpeedometerModel1& m1 = _speedometer._speedometerModel1;
  if (KoVSGauges* panel = m1.canvas_Gauges.get()) {
    if (!player) {
      // For a vehicle the player is not driving, this flag is the only thing written to the panel.
      panel->enabledGauge = false;
    } else {
      panel->enabledGauge = true;
      // Smoothing goes on in the air although the speed share is not passed on then, so on landing
      // the panel gets the up-to-date smoothed value.
      smoothTowards(speedFactorSpeedometerModel1, speedTarget, dt);
      smoothTowards(rpmFactorSpeedometerModel1, rpmTarget, dt);
      // While airborne the panel keeps its last speed.
      if (groundedWheels > 0) {
        // The cast cuts the fraction off: 59.9 km/h shows as 59.
        panel->vehicleKmh = static_cast<int>(KMh);
        panel->vehiclePercentkmh = speedFactorSpeedometerModel1;
      }
      panel->vehicleCurrentRpm = static_cast<int>(_vehicleSettings.vehicleRPMValue);
      panel->vehiclePercentrpm = rpmFactorSpeedometerModel1;
      panel->vehicleCurrentGear = currentGear;
      panel->autoGears = automaticGears;
      // Damage is the share of life lost, so 25 left of 100 gives 0.75. The small lower bound
      // avoids dividing by zero when damageSupported is 0.
      panel->vehiclePercentDamage = 1.0f - std::clamp(vehicleLife, 0.00001f, 2000.0f) /
                                               std::max(0.00001f, _damage.damageSupported);
      panel->vehiclePercentFuel = fuelEmpty;
      panel->handBrakeTrue = handBrakeTrue;
      if (m1.setPositionViaCode) panel->uiOffset = m1._UIHorizontalOffset;
      if (m1.setSizeViaCode) panel->uiScaler = m1._UIScale;
    }
  }

  // Model 2: the cab's own instruments.
  SpeedometerModel2& m2 = _speedometer._speedometerModel2;
  // Model 2 comes last because its branch for other vehicles leaves the whole method; anything
  // added after it would be skipped for them.
  if (eng::GameObject* master = m2.masterObject.get()) {
    if (!player) {
      // The state is tested first, so setActive is called on a change and not every frame.
      if (master->activeSelf()) master->setActive(false);
      return;
    }
    if (!master->activeSelf()) master->setActive(true);
    // Model 2 keeps smoothed values of its own, since either model can be absent. They stand still
    // while the player is not driving and continue from there afterwards.
    smoothTowards(speedFactorSpeedometerModel2, speedTarget, dt);
    smoothTowards(rpmFactorSpeedometerModel2, rpmTarget, dt);
    if (eng::GameObject* p = m2.speedometerSpeedPointer.get()) {
      // Half of top speed with a rotation factor of 1 turns the needle 135 degrees. The clamp
      // stops it at full deflection when the vehicle exceeds maxVelocityKMh.
      float a = std::clamp(speedFactorSpeedometerModel2, 0.0f, 1.0f) * 270 *
                m2.speedPointerRotationFactor;
      p->transform().setLocalEulerAngles(
          turned(speedPointerStartRotation, m2.rotationAxisSPEED, -a));
    }
    if (eng::GameObject* p = m2.speedometerRPMPointer.get()) {
      float a =
          std::clamp(rpmFactorSpeedometerModel2, 0.0f, 1.0f) * 270 * m2.RPMPointerRotationFactor;
      p->transform().setLocalEulerAngles(turned(rpmPointerStartRotation, m2.rotationAxisRPM, -a));
    }
    if (eng::GameObject* p = m2.speedometerFuelPointer.get()) {
      // The fuel needle rests at its start angle with a full tank and turns as the tank empties,
      // 67.5 degrees at half with a factor of 1. Its angle is added where the other two are
      // subtracted, and it is not smoothed.
      float a = std::clamp(fuelEmpty, 0.0f, 1.0f) * 135 * m2.FuelPointerRotationFactor;
      p->transform().setLocalEulerAngles(turned(fuelPointerStartRotation, m2.rotationAxisFUEL, a));
    }
    if (eng::Text* t = m2.gearText.get()) t->setText(gearLabel(currentGear));
  }
}

}  // namespace game
