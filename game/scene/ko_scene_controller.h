#pragma once
// The one scene controller of a scene: the registry of the scene's vehicles, who has control
// when the scene starts, entering and leaving vehicles at their doors, the player's inputs
// handed to the driven vehicle each frame, pause, reload, and switching far vehicles off.
//
// Vehicles join the registry (`vehicles`) when enabled and leave it when destroyed, through the
// VehicleRegistry interface; the controller drives them through their public commands.
// The on-screen controls (under the child "Canvas") are read through InitializeUI,
// EnableOrDisableButtons and readMobileInputs.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/math/types.h"
#include "game/scene/controls.h"
#include "game/scene/sensibility_controls_mobile.h"
#include "game/vehicle/vehicle_registry.h"

namespace eng {
class GameObject;
class RectTransform;
struct PointerEventData;
}  // namespace eng

namespace game {

class KoVehicleController;
class Joystick;
class KoButton;

class KoSceneController : public VehicleRegistry {
  ENG_COMPONENT(KoSceneController, VehicleRegistry)

 public:
  // The input device that drives the vehicle (the same numbers as game::InputDevice).
  enum ControlType {
    windows = 0,             // keyboard and mouse through named axes and keys
    mobileJoystick = 1,      // two on-screen joysticks
    mobileButton = 2,        // on-screen arrow buttons
    mobileVolant = 3,        // on-screen steering wheel plus pedal buttons
    mobileAcelerometer = 4,  // device tilt plus pedal buttons
  };
  // Who has control when the scene starts.
  enum StartMode {
    StartInThePlayer = 0,   // the on-foot player; no vehicle is entered
    StartInTheVehicle = 1,  // the player inside the starting vehicle
    AIInControl = 2,        // the starting vehicle goes to its AI driver
  };

  static constexpr float kBlockAfterInteraction = 0.7f;  // s of ignored enter/exit requests
  static constexpr float kCheckInterval = 0.2f;          // s between prompt and distance checks
  static constexpr float kDoorObstacleRadius = 0.4f;     // m, free space needed at an exit door
  static constexpr float kBlockedExitRaise = 3.0f;       // m above the first door when all blocked
  // Preference key of the player's control type (0 … 4, ControlType), written by the options;
  // when present it replaces the scene's `selectControls` at start.
  static constexpr const char* kControlTypeKey = "selectControls";
  static constexpr float kExitGroundSearch = 3.0f;  // m below a free door searched for ground

  // ---- Fields in declared order (scene-designer values first). ----
  std::string _verticalInput = "Vertical";                   // axis: throttle and brake
  std::string _horizontalInput = "Horizontal";               // axis: steering
  std::string _mouseXInput = "Mouse X";                      // axis: camera look, horizontal
  std::string _mouseYInput = "Mouse Y";                      // axis: camera look, vertical
  std::string _mouseScrollWheelInput = "Mouse ScrollWheel";  // axis: camera zoom
  ControlType selectControls = windows;
  Controls controls;
  SensibilityControlsMobile sensitivityOfMobileControls;
  StartMode _StartingMode = StartInTheVehicle;
  std::string startingVehicleName = "VehicleName";  // object name of the starting vehicle
  eng::Handle<eng::GameObject> player;              // the on-foot player, optional
  float minDistance = 3;   // m: largest door distance at which the player can enter
  bool pressKeyUI = true;  // show the enter prompt (keyboard only)
  bool disableVehicleByDistance = true;
  float distanceDisable = 500;            // m beyond which vehicles are switched off
  float timerOptimizationLoop = 0;        // s since the last distance check
  eng::Handle<eng::GameObject> myCanvas;  // the "Canvas" child
  // The on-screen widgets under "Canvas/Default", found at start (each optional).
  eng::Handle<Joystick> joystickMove, joystickRotate, joystickCamera;
  eng::Handle<KoButton> buttonLeft, buttonRight, buttonUp, buttonDown, buttonScrollUp,
      buttonScrollDown;
  eng::Handle<eng::GameObject> enterOrExitVehicleText;  // the enter prompt, optional
  // The player's current inputs, written by the input step each frame.
  float verticalInput = 0;
  float horizontalInput = 0;
  float mouseXInput = 0;
  float mouseYInput = 0;
  float mouseScrollWheelInput = 0;
  bool blockedInteraction = false;      // true for 0.7 s after each enter or exit
  bool enterAndExitBoolMobile = false;  // an on-screen enter/exit press waits to be handled
  bool enterAndExitTextBool = false;    // a prompt check is in progress
  std::string sceneName;                // the active scene's name, recorded at start
  float KobuttonHorizontal = 0;         // raw on-screen steering
  float KobuttonVertical = 0;           // raw on-screen pedals
  int currentVehicle = 0;               // index in `vehicles` of the vehicle driven (or last)
  eng::Handle<KoVehicleController> vehicleCode;  // the component of entry currentVehicle
  bool pause = false;
  bool error = false;         // configuration error: the controller stands still
  bool interactBool = false;  // the player stands within minDistance of a door
  eng::Vec2 vectorDirJoystick{0, 0};
  eng::Handle<eng::GameObject> androidInputVolant;  // the on-screen steering wheel graphic
  eng::Handle<eng::RectTransform> rectT;            // its rectangle
  eng::Vec2 centerPoint{0, 0};                      // on-screen wheel centre, pixels
  float maxAngle = 200;                             // on-screen wheel turn limit, degrees
  float rotateSpeed = 200;                          // on-screen wheel return speed, degrees/s
  float wheelAngle = 0;
  float wheelPrevAngle = 0;
  bool wheelBeingHeld = false;
  std::vector<eng::Handle<eng::GameObject>> vehicles;  // the registry, in registration order
  int lastCountOfList = 0;  // registry size at the end of start-up; 0 while empty

  // ---- Engine callbacks. ----
  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void awake() override;
  void start() override;
  void update() override;

  // ---- The vehicle registry. ----
  void joinVehicle(eng::GameObject* vehicle) override;
  // Keeps `currentVehicle` on the same vehicle.
  void leaveVehicle(eng::GameObject* vehicle) override;
  bool isCurrentVehicle(const eng::Component* vehicle) const override;

  // ---- Operations. ----
  // Any collider within 0.4 m of the door point (trigger volumes do not count).
  bool CheckObstacles(const eng::GameObject& door) const;
  // Hands control for a vehicle that arrives in an empty registry after start-up.
  void SetUpFirstVehicleOnRunTime();
  // Waits 0.7 s, then clears blockedInteraction.
  eng::Sequence WaitToInteract();
  // Updates the enter prompt and ends 0.2 s later.
  eng::Sequence WaitToCheckDistance(bool isInsideTheCar);
  // Logs and sets `error` once per command whose key another command shares.
  void CheckEqualKeyCodes();
  // Copies the inputs into the driven vehicle and, in keyboard mode, applies the command keys.
  void SetCurrentVehicleInputs();
  // The keyboard-and-mouse reading of the five inputs.
  void readWindowsInputs();
  // On-screen controls (touch_controls.cpp): set up, shown or hidden, read.
  void InitializeUI();
  void SetVoidsOnMobileButtons();
  void InitEventsSystem();
  void UpdateRect();
  void EnableOrDisableButtons(bool insideInCar);
  void readMobileInputs();
  // The steering wheel's drag model (pointer events of the wheel graphic).
  void PressEvent(eng::PointerEventData& e);
  void DragEvent(eng::PointerEventData& e);
  void ReleaseEvent(eng::PointerEventData& e);
  float GetClampedValue() const { return maxAngle != 0 ? wheelAngle / maxAngle : 0.0f; }
  float GetAngle() const { return wheelAngle; }
  // Unsigned angle (degrees, 0..180) between screen up and `point` − centerPoint; 0 at the
  // centre.
  float wheelPointerAngle(eng::Vec2 point) const;
  // The wheel turning back to the centre while nobody holds it, then its value and picture.
  void updateSteeringWheel(float dt);

  // The on-screen command buttons' handlers (mobile_handlers.cpp). Each does nothing while the
  // controller is in error or the command's button flag is off; the vehicle ones act only on a
  // vehicle the player drives.
  void Mobile_ManualOrAutoGearsButton();
  void Mobile_IncreasedGearButton();
  void Mobile_DecreasedGearButton();
  void Mobile_FlashesRightAlertButton();
  void Mobile_FlashesLeftAlertButton();
  void Mobile_MainLightsButton();
  void Mobile_ExtraLightsButton();
  void Mobile_HeadLightsButton();
  void Mobile_WarningLightsButton();
  void Mobile_ReloadSceneButton();
  void Mobile_PauseButton();
  void Mobile_StartTheVehicleButton();
  void Mobile_EnterAndExitButton();
  void Mobile_HornButton();
  void Mobile_HandBrakeButton();
  void Mobile_SwitchingCamerasInputButton();
  void Mobile_ChangeSuspensionHeightInputButton();
  // The enter/exit request of the on-screen button (acts on the next frame).
  void requestEnterOrExitFromButton() { enterAndExitBoolMobile = true; }

  // The vehicle component of registry entry `index`, or null.
  KoVehicleController* vehicleAt(int index) const;
  // Whether the enter prompt is shown now (with or without a prompt object).
  bool enterPromptShown() const { return promptShown_; }

 private:
  void handleEnterOrExit(bool insideInCar);
  void exitVehicle();
  void enterNearestVehicle();
  void enterVehicle(KoVehicleController& vehicle);
  void disableFarVehicles(bool insideInCar);
  void setPrompt(bool shown);
  // The first ground below a free exit door (not the vehicle itself), so that the player is set
  // down on it rather than left at the door point's height; the point itself without ground.
  eng::Vec3 groundBelow(const KoVehicleController& vehicle, eng::Vec3 point) const;
  // True for a registry entry that may be driven: present, active, and without `_error`.
  bool usable(int index) const;

  void applyStoredControlType();
  // Loads the active scene again: from the file it came from (a scene opened from a path
  // outside the scenes folder has no name to find it by), else by `sceneName`.
  void reloadScene();
  // The driven vehicle when the player drives it and the command's button flag is on.
  KoVehicleController* mobileVehicle(bool buttonFlag) const;
  bool isTouchType() const { return selectControls != windows; }

  bool promptShown_ = false;
  std::string scenePath_;  // the file the active scene was read from, recorded with sceneName
};

}  // namespace game
