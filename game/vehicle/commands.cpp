// The driving commands of the vehicle: lights, signals, suspension height, engine key,
// gearbox, horn, hand brake and camera. The scene controller's key table and the AI bridge
// both come through here, so each rule is written once.
#include <algorithm>

#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

namespace {
// Tail-light glow while a beam is on.
constexpr float kTailLightsWithBeams = 0.5f;
}  // namespace

void KoVehicleController::setPedal(float axis) {
  verticalInput = axis;
  pedal = Pedal::decode(axis);
}

void KoVehicleController::toggleMainLights() {
  if (!lowLightOn && !highLightOn) {
    lowLightOn = true;
    brakeLightsIntensity = kTailLightsWithBeams;
  } else if (lowLightOn && !highLightOn) {
    lowLightOn = false;
    highLightOn = true;
    brakeLightsIntensity = kTailLightsWithBeams;
  } else if (!lowLightOn && highLightOn) {
    highLightOn = false;
    brakeLightsIntensity = 0;
  }
}

void KoVehicleController::toggleHeadlights() {
  headlightsOn = !headlightsOn;
}

void KoVehicleController::toggleExtraLights() {
  extraLightsOn = !extraLightsOn;
}

void KoVehicleController::turnSignal(Side side) {
  if (alertOn) return;
  bool& thisSide = side == Side::Right ? rightBlinkersOn : leftBlinkersOn;
  bool& otherSide = side == Side::Right ? leftBlinkersOn : rightBlinkersOn;
  if (!thisSide) {
    thisSide = true;
    otherSide = false;
    disableBlinkers1 = true;
  } else {
    thisSide = false;
    otherSide = false;
    disableBlinkers1 = false;
  }
}

void KoVehicleController::toggleHazardLights() {
  alertOn = !alertOn;
  rightBlinkersOn = alertOn;
  leftBlinkersOn = alertOn;
}

void KoVehicleController::nextSuspensionHeight() {
  const int count = static_cast<int>(_suspension.vehicleCustomHeights.size());
  if (count == 0) return;
  int next = _suspension.indexCustomSuspensionHeight + 1;
  if (next >= count || next < 0) next = 0;
  _suspension.indexCustomSuspensionHeight = next;
}

void KoVehicleController::startOrStopEngine() {
  if (!youCanCall) return;
  if (theEngineIsRunning) {
    StartEngineCoroutine(false);
  } else if (currentFuelLiters > 0) {
    enableEngineSound = true;
    sounds_.setEnginePitch(*this, kStarterPitch);
    StartEngineCoroutine(true);
  }
}

void KoVehicleController::shiftUp() {
  // The gear tables hold kGearTableSize entries whatever numberOfGears says.
  const int topGear = std::min(_vehicleTorque.numberOfGears, kGearTableSize);
  if (!automaticGears && !gearbox_.changinGears() && currentGear < topGear)
    ChangeGears(currentGear + 1);
}

void KoVehicleController::shiftDown() {
  if (!automaticGears && !gearbox_.changinGears() && currentGear >= 0) ChangeGears(currentGear - 1);
}

void KoVehicleController::toggleAutomaticGears() {
  automaticGears = !automaticGears;
}

void KoVehicleController::soundHorn() {
  hornIsOn = true;
}

void KoVehicleController::setHandBrake(bool applied) {
  handBrakeTrue = applied;
}

void KoVehicleController::toggleHandBrake() {
  handBrakeTrue = !handBrakeTrue;
}

void KoVehicleController::nextCamera() {
  cameras_.next(*this);
}

}  // namespace game
