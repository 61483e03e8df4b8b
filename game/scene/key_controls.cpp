// The scene controller's keyboard and mouse: the duplicate-key check, the reading of the named
// axes, and the hand-over of the inputs and command keys to the driven vehicle.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

namespace math = eng::math;

void KoSceneController::CheckEqualKeyCodes() {
  const std::array<eng::KeyCode, Controls::kCommandCount> keys = controls.keys();
  for (eng::KeyCode key : keys) {
    int same = 0;
    for (eng::KeyCode other : keys) same += other == key ? 1 : 0;
    if (same > 1) {
      eng::Log::error(
          "There are similar commands in the 'controls' list. Use different keys for each "
          "command.");
      error = true;
    }
  }
}

void KoSceneController::readWindowsInputs() {
  verticalInput = math::clamp(eng::Input::getAxis(_verticalInput), -1, 1);
  horizontalInput = math::clamp(eng::Input::getAxis(_horizontalInput), -1, 1);
  mouseXInput = eng::Input::getAxis(_mouseXInput);
  mouseYInput = eng::Input::getAxis(_mouseYInput);
  mouseScrollWheelInput = eng::Input::getAxis(_mouseScrollWheelInput);
}

void KoSceneController::SetCurrentVehicleInputs() {
  KoVehicleController* v = vehicleCode.get();
  if (!v || v->_vehicleState != KoVehicleController::isPlayer) return;
  v->verticalInput = verticalInput;
  v->horizontalInput = horizontalInput;
  v->mouseXInput = mouseXInput;
  v->mouseYInput = mouseYInput;
  v->mouseScrollWheelInput = mouseScrollWheelInput;

  if (selectControls != windows) {
    // The on-screen hand brake is a press, not a hold: automatic gears release it each frame.
    if (v->automaticGears) v->handBrakeTrue = false;
    return;
  }

  const Controls& c = controls;
  auto pressed = [](bool flag, eng::KeyCode key) { return flag && eng::Input::getKeyDown(key); };

  if (pressed(c.enable_manualOrAutoGears_Input_key, c.manualOrAutoGears))
    v->automaticGears = !v->automaticGears;

  if (v->automaticGears)
    v->handBrakeTrue = c.enable_handBrakeInput_Input_key && eng::Input::getKey(c.handBrakeInput);
  else if (pressed(c.enable_handBrakeInput_Input_key, c.handBrakeInput))
    v->handBrakeTrue = !v->handBrakeTrue;

  if (!v->automaticGears) {
    // The gear tables hold kGearTableSize entries whatever numberOfGears says.
    const int topGear = std::min(v->_vehicleTorque.numberOfGears, kGearTableSize);
    if (pressed(c.enable_increasedGear_Input_key, c.increasedGear) && v->currentGear < topGear &&
        !v->changinGears)
      v->ChangeGears(v->currentGear + 1);
    if (pressed(c.enable_decreasedGear_Input_key, c.decreasedGear) && v->currentGear >= 0 &&
        !v->changinGears)
      v->ChangeGears(v->currentGear - 1);
  }

  if (pressed(c.enable_hornInput_Input_key, c.hornInput)) v->hornIsOn = true;

  if (pressed(c.enable_switchingCameras_Input_key, c.switchingCameras)) {
    const int count = static_cast<int>(v->_cameras.vehicleCameras.size());
    v->indexCamera = (v->indexCamera >= 0 && v->indexCamera < count - 1) ? v->indexCamera + 1 : 0;
    v->EnableCameras(v->indexCamera);
  }

  if (v->youCanCall && c.enable_startTheVehicle_Input_key) {
    const bool startKey = eng::Input::getKeyDown(c.startTheVehicle);
    if (!v->theEngineIsRunning) {
      const bool byThrottle =
          std::fabs(verticalInput) > 0.5f && v->_vehicleSettings.turnOnWhenAccelerating;
      if ((startKey || byThrottle) && v->currentFuelLiters > 0) {
        v->enableEngineSound = true;
        v->SetEngineSoundPitch(0.5f);  // only with an engine clip and source
        v->StartEngineCoroutine(true);
      }
    } else if (startKey) {
      v->StartEngineCoroutine(false);
    }
  }

  const std::vector<float>& heights = v->_suspension.vehicleCustomHeights;
  if (pressed(c.enable_changeSuspensionHeight_Input_key, c.changeSuspensionHeight) &&
      !heights.empty())
    v->_suspension.indexCustomSuspensionHeight = KoVehicleController::GetRepeatedArrayIndex(
        heights, v->_suspension.indexCustomSuspensionHeight + 1);

  if (pressed(c.enable_mainLightsInput_Input_key, c.mainLightsInput)) {
    if (!v->lowLightOn && !v->highLightOn) {
      v->lowLightOn = true;
      v->brakeLightsIntensity = 0.5f;
    } else if (v->lowLightOn && !v->highLightOn) {
      v->lowLightOn = false;
      v->highLightOn = true;
      v->brakeLightsIntensity = 0.5f;
    } else if (!v->lowLightOn && v->highLightOn) {
      v->highLightOn = false;
      v->brakeLightsIntensity = 0;
    }
  }

  if (pressed(c.enable_headlightsInput_Input_key, c.headlightsInput))
    v->headlightsOn = !v->headlightsOn;

  // A turn signal on a side that is off sets it (and arms the auto-cancel); pressed again it
  // clears both. Hazard lights lock the signals.
  auto turnSignal = [v](bool& thisSide, bool& otherSide) {
    if (v->alertOn) return;
    if (!thisSide) {
      thisSide = true;
      otherSide = false;
      v->disableBlinkers1 = true;
    } else {
      thisSide = false;
      otherSide = false;
      v->disableBlinkers1 = false;
    }
  };
  if (pressed(c.enable_flashesRightAlert_Input_key, c.flashesRightAlert))
    turnSignal(v->rightBlinkersOn, v->leftBlinkersOn);
  if (pressed(c.enable_flashesLeftAlert_Input_key, c.flashesLeftAlert))
    turnSignal(v->leftBlinkersOn, v->rightBlinkersOn);

  if (pressed(c.enable_warningLightsInput_Input_key, c.warningLightsInput)) {
    v->alertOn = !v->alertOn;
    v->rightBlinkersOn = v->alertOn;
    v->leftBlinkersOn = v->alertOn;
  }

  if (pressed(c.enable_extraLightsInput_Input_key, c.extraLightsInput))
    v->extraLightsOn = !v->extraLightsOn;
}

}  // namespace game
