// The on-screen command buttons' handlers: the same vehicle commands as the keys (one rule
// each, on the vehicle), gated by the controller's error and each command's button flag.
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

// The pointer declared in the condition doubles as the test: mobileVehicle returns null when the
// controller is in error, the flag is off, or the player is not driving. The other vehicle
// commands below use the same pattern.
void KoSceneController::Mobile_ManualOrAutoGearsButton() {
  if (auto* v = mobileVehicle(controls.enable_manualOrAutoGears_Button_Mobile))
    v->toggleAutomaticGears();
}

// The gearbox mode is not tested here. EnableOrDisableButtons shows the two gear buttons and the
// handbrake button only while automaticGears is off, so that rule lives in the visibility code.
void KoSceneController::Mobile_IncreasedGearButton() {
  if (auto* v = mobileVehicle(controls.enable_increasedGear_Button_Mobile)) v->shiftUp();
}

void KoSceneController::Mobile_DecreasedGearButton() {
  if (auto* v = mobileVehicle(controls.enable_decreasedGear_Button_Mobile)) v->shiftDown();
}

void KoSceneController::Mobile_FlashesRightAlertButton() {
  if (auto* v = mobileVehicle(controls.enable_flashesRightAlert_Button_Mobile))
    v->turnSignal(KoVehicleController::Side::Right);
}

void KoSceneController::Mobile_FlashesLeftAlertButton() {
  if (auto* v = mobileVehicle(controls.enable_flashesLeftAlert_Button_Mobile))
    v->turnSignal(KoVehicleController::Side::Left);
}

void KoSceneController::Mobile_MainLightsButton() {
  if (auto* v = mobileVehicle(controls.enable_mainLightsInput_Button_Mobile)) v->toggleMainLights();
}

void KoSceneController::Mobile_ExtraLightsButton() {
  if (auto* v = mobileVehicle(controls.enable_extraLightsInput_Button_Mobile))
    v->toggleExtraLights();
}

void KoSceneController::Mobile_HeadLightsButton() {
  if (auto* v = mobileVehicle(controls.enable_headlightsInput_Button_Mobile)) v->toggleHeadlights();
}

void KoSceneController::Mobile_WarningLightsButton() {
  if (auto* v = mobileVehicle(controls.enable_warningLightsInput_Button_Mobile))
    v->toggleHazardLights();
}

// Reload concerns the scene, so it bypasses mobileVehicle and checks error and its flag itself; it
// therefore also works on foot.
void KoSceneController::Mobile_ReloadSceneButton() {
  if (error || !controls.enable_reloadScene_Button_Mobile) return;
  reloadScene();
}

void KoSceneController::Mobile_PauseButton() {
  if (error || !controls.enable_pause_Button_Mobile) return;
  pause = !pause;
  // The scale follows the new value of pause: the first press sets 0, the next sets 1. Resuming
  // writes 1 whatever scale was in force before the pause.
  eng::Time::setTimeScale(pause ? 0.0f : 1.0f);
}

void KoSceneController::Mobile_StartTheVehicleButton() {
  if (auto* v = mobileVehicle(controls.enable_startTheVehicle_Button_Mobile))
    v->startOrStopEngine();
}

// This only raises a request, since entering and leaving are handled in the frame step. It cannot
// go through mobileVehicle, which is null on foot, where the button is needed for entering.
// Further presses while a request waits change nothing.
void KoSceneController::Mobile_EnterAndExitButton() {
  if (error || !controls.enable_enterEndExit_Button_Mobile) return;
  if (!enterAndExitBoolMobile) requestEnterOrExitFromButton();
}

void KoSceneController::Mobile_HornButton() {
  if (auto* v = mobileVehicle(controls.enable_hornInput_Button_Mobile)) v->soundHorn();
}

void KoSceneController::Mobile_HandBrakeButton() {
  if (auto* v = mobileVehicle(controls.enable_handBrakeInput_Button_Mobile)) v->toggleHandBrake();
}

void KoSceneController::Mobile_SwitchingCamerasInputButton() {
  if (auto* v = mobileVehicle(controls.enable_switchingCameras_Button_Mobile)) v->nextCamera();
}

void KoSceneController::Mobile_ChangeSuspensionHeightInputButton() {
  if (auto* v = mobileVehicle(controls.enable_changeSuspensionHeight_Button_Mobile))
    v->nextSuspensionHeight();
}

}  // namespace game
