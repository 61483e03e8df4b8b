// The dashboard's per-frame work (see dashboard_needles.h).
#include "game/dashboard/dashboard_needles.h"

#include <algorithm>
#include <string>

#include "engine/ui/text.h"
#include "game/dashboard/ko_vs_gauges.h"

namespace game {
namespace {

constexpr float kNeedleRate = 5.0f;        // 1/s: how fast a needle follows its value
constexpr float kSpeedSweepDegrees = 270;  // full sweep of the speed and rev needles
constexpr float kFuelSweepDegrees = 135;   // full sweep of the fuel needle (empty tank)
constexpr float kFuelClampLiters = 500;    // the fuel needle reads at most this much
constexpr float kLifeClamp = 2000;         // the damage line reads at most this much life
constexpr float kTiny = 0.00001f;          // keeps the fractions off zero divisors

// Frame-rate independent smoothing towards the target, k = clamp(5 dt, 0, 1).
void smoothTowards(float& value, float target, float dt) {
  float k = std::clamp(kNeedleRate * dt, 0.0f, 1.0f);
  value += (target - value) * k;
}

eng::Vec3 turned(const eng::Vec3& start, SpeedometerModel2::RotType axis, float degrees) {
  eng::Vec3 e = start;
  if (axis == SpeedometerModel2::RotationInY)
    e.y += degrees;
  else
    e.z += degrees;
  return e;
}

std::string gearLabel(int gear) {
  return gear < 0 ? "R" : "D" + std::to_string(gear);
}

}  // namespace

void DashboardNeedles::prepare(SpeedometerAndOthersClass& dashboard, bool damageShown) {
  SpeedometerModel2& m2 = dashboard._speedometerModel2;
  if (eng::GameObject* p = m2.speedometerSpeedPointer.get())
    speedRest_ = p->transform().localEulerAngles();
  if (eng::GameObject* p = m2.speedometerRPMPointer.get())
    rpmRest_ = p->transform().localEulerAngles();
  if (eng::GameObject* p = m2.speedometerFuelPointer.get())
    fuelRest_ = p->transform().localEulerAngles();
  if (eng::Text* t = m2.gearText.get()) t->setText("D0");
  if (KoVSGauges* panel = dashboard._speedometerModel1.canvas_Gauges.get())
    panel->enableDamageText = damageShown;
}

void DashboardNeedles::update(SpeedometerAndOthersClass& dashboard, const DashboardReading& r,
                              float dt) {
  const bool player = r.playerDrives;
  const float maxKmh = static_cast<float>(std::max(1, r.topSpeedKmh));
  const float maxRpm = static_cast<float>(std::max(1, r.maxRpm));
  const float speedTarget = r.engineRunning ? r.kmh / maxKmh : 0.0f;
  const float rpmTarget = r.engineRunning ? r.rpm / maxRpm : 0.0f;
  const float fuelEmpty = 1.0f - std::clamp(r.fuelLiters, kTiny, kFuelClampLiters) /
                                     static_cast<float>(std::max(1, r.tankLiters));

  // Model 1: the on-screen panel.
  SpeedometerModel1& m1 = dashboard._speedometerModel1;
  if (KoVSGauges* panel = m1.canvas_Gauges.get()) {
    if (!player) {
      // A panel shared by several vehicles belongs to the driven one: a vehicle hides it only
      // as it stops being driven itself, and only if it was the last to show it.
      if (showedPanel_ && panel->shownBy == this) {
        panel->enabledGauge = false;
        panel->shownBy = nullptr;
      }
      showedPanel_ = false;
    } else {
      showedPanel_ = true;
      panel->shownBy = this;
      panel->enabledGauge = true;
      smoothTowards(panelSpeed_, speedTarget, dt);
      smoothTowards(panelRpm_, rpmTarget, dt);
      // While airborne the panel keeps its last speed.
      if (r.anyWheelGrounded) {
        panel->vehicleKmh = static_cast<int>(r.kmh);
        panel->vehiclePercentkmh = panelSpeed_;
      }
      panel->vehicleCurrentRpm = static_cast<int>(r.rpm);
      panel->vehiclePercentrpm = panelRpm_;
      panel->vehicleCurrentGear = r.gear;
      panel->autoGears = r.automaticGears;
      panel->vehiclePercentDamage =
          1.0f - std::clamp(r.life, kTiny, kLifeClamp) / std::max(kTiny, r.lifeWhenNew);
      panel->vehiclePercentFuel = fuelEmpty;
      panel->handBrakeTrue = r.handBrake;
      if (m1.setPositionViaCode) panel->uiOffset = m1._UIHorizontalOffset;
      if (m1.setSizeViaCode) panel->uiScaler = m1._UIScale;
    }
  }

  // Model 2: the cab's own instruments.
  SpeedometerModel2& m2 = dashboard._speedometerModel2;
  if (eng::GameObject* master = m2.masterObject.get()) {
    if (!player) {
      if (master->activeSelf()) master->setActive(false);
      return;
    }
    if (!master->activeSelf()) master->setActive(true);
    smoothTowards(cabSpeed_, speedTarget, dt);
    smoothTowards(cabRpm_, rpmTarget, dt);
    if (eng::GameObject* p = m2.speedometerSpeedPointer.get()) {
      float a =
          std::clamp(cabSpeed_, 0.0f, 1.0f) * kSpeedSweepDegrees * m2.speedPointerRotationFactor;
      p->transform().setLocalEulerAngles(turned(speedRest_, m2.rotationAxisSPEED, -a));
    }
    if (eng::GameObject* p = m2.speedometerRPMPointer.get()) {
      float a = std::clamp(cabRpm_, 0.0f, 1.0f) * kSpeedSweepDegrees * m2.RPMPointerRotationFactor;
      p->transform().setLocalEulerAngles(turned(rpmRest_, m2.rotationAxisRPM, -a));
    }
    if (eng::GameObject* p = m2.speedometerFuelPointer.get()) {
      float a =
          std::clamp(fuelEmpty, 0.0f, 1.0f) * kFuelSweepDegrees * m2.FuelPointerRotationFactor;
      p->transform().setLocalEulerAngles(turned(fuelRest_, m2.rotationAxisFUEL, a));
    }
    if (eng::Text* t = m2.gearText.get()) t->setText(gearLabel(r.gear));
  }
}

}  // namespace game
