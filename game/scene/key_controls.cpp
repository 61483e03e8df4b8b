// The scene controller's keyboard and mouse: the duplicate-key check, the reading of the named
// axes, and the hand-over of the inputs and command keys to the driven vehicle.
#include <array>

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
  v->setPedal(verticalInput);
  v->horizontalInput = horizontalInput;
  v->mouseXInput = mouseXInput;
  v->mouseYInput = mouseYInput;
  v->mouseScrollWheelInput = mouseScrollWheelInput;
  v->inputDevice = static_cast<InputDevice>(selectControls);

  if (selectControls != windows) {
    // The on-screen hand brake is a press, not a hold: automatic gears release it each frame.
    if (v->automaticGears) v->setHandBrake(false);
    return;
  }

  // One vehicle command per key (the engine starting by throttle is the vehicle's own rule).
  const Controls& c = controls;
  auto pressed = [](bool flag, eng::KeyCode key) { return flag && eng::Input::getKeyDown(key); };

  if (pressed(c.enable_manualOrAutoGears_Input_key, c.manualOrAutoGears)) v->toggleAutomaticGears();

  // With automatic gears the hand brake is held; with a manual gearbox each press toggles it.
  if (v->automaticGears)
    v->setHandBrake(c.enable_handBrakeInput_Input_key && eng::Input::getKey(c.handBrakeInput));
  else if (pressed(c.enable_handBrakeInput_Input_key, c.handBrakeInput))
    v->toggleHandBrake();

  if (pressed(c.enable_increasedGear_Input_key, c.increasedGear)) v->shiftUp();
  if (pressed(c.enable_decreasedGear_Input_key, c.decreasedGear)) v->shiftDown();
  if (pressed(c.enable_hornInput_Input_key, c.hornInput)) v->soundHorn();
  if (pressed(c.enable_switchingCameras_Input_key, c.switchingCameras)) v->nextCamera();
  if (pressed(c.enable_startTheVehicle_Input_key, c.startTheVehicle)) v->startOrStopEngine();
  if (pressed(c.enable_changeSuspensionHeight_Input_key, c.changeSuspensionHeight))
    v->nextSuspensionHeight();
  if (pressed(c.enable_mainLightsInput_Input_key, c.mainLightsInput)) v->toggleMainLights();
  if (pressed(c.enable_headlightsInput_Input_key, c.headlightsInput)) v->toggleHeadlights();
  if (pressed(c.enable_flashesRightAlert_Input_key, c.flashesRightAlert))
    v->turnSignal(KoVehicleController::Side::Right);
  if (pressed(c.enable_flashesLeftAlert_Input_key, c.flashesLeftAlert))
    v->turnSignal(KoVehicleController::Side::Left);
  if (pressed(c.enable_warningLightsInput_Input_key, c.warningLightsInput)) v->toggleHazardLights();
  if (pressed(c.enable_extraLightsInput_Input_key, c.extraLightsInput)) v->toggleExtraLights();
}

}  // namespace game
