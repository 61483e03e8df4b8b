#pragma once
// The first-person walker: the on-foot player on a capsule rigid body with its own camera. It
// finds the scene controller by itself, becomes the controller's `player` when none is set,
// and hides itself whenever it is enabled while the player drives a vehicle (the controller
// activates it again at a door when the player gets out).
//
// Walking: on the ground, the horizontal velocity is pulled towards walkSpeed (runSpeed with
// LeftShift held) in the walker's own frame, at most one speed limit of change per axis and
// physics step; Space jumps. Gravity is the walker's own 10 m/s². The look input turns the
// body (yaw, a fixed amount per physics step) and tips the camera (pitch within ±maxAngle).
// Input comes from the keyboard axes, or from the two on-screen joysticks under
// "Camera/Canvas" while the scene controller's control type is a touch type.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Rigidbody;
}  // namespace eng

namespace game {

class KoSceneController;

class KoRigidbodyController : public eng::Component {
  ENG_COMPONENT(KoRigidbodyController, eng::Component)

 public:
  // Camera height above the feet, capsule size and body mass of every walker.
  static constexpr float kEyeHeight = 1.55f;
  static constexpr float kCapsuleHeight = 1.6f;
  static constexpr float kCapsuleRadius = 0.35f;
  static constexpr float kMass = 15;
  static constexpr float kGravity = 10;         // m/s², the walker's own
  static constexpr float kGroundedLift = 0.1f;  // N upwards while grounded
  static constexpr float kPitchRateScale = 50;  // pitch input × sensMouseY × dt × this

  float walkSpeed = 3;   // m/s (1..10)
  float runSpeed = 6;    // m/s while LeftShift is held (2..20)
  float jumpForce = 5;   // upward speed of a jump, m/s (2..10)
  float sensMouseX = 5;  // yaw per unit of look input per physics step, degrees (1..20)
  float sensMouseY = 5;  // pitch rate factor (1..20)
  float maxAngle = 50;   // largest pitch up or down, degrees (20..85)

  void visit(eng::FieldVisitor& v) override;
  void awake() override;
  void onEnable() override;
  void update() override;
  void fixedUpdate() override;
  void lateUpdate() override;
  void onCollisionStay(const eng::Collision& collision) override;

  // Shows the on-screen joysticks exactly while the scene controller's control type is a
  // touch type (without a scene controller they are left as they are).
  void EnableControls();

  bool foundTheSceneController() const { return foundTheSceneController_; }
  bool isGrounded() const { return isGrounded_; }
  float pitch() const { return yRot_; }
  eng::GameObject* cameraFPS() const;

 private:
  void findSceneController();
  bool touchControls() const;
  static bool shown(const eng::GameObject* joystick);

  eng::Handle<KoSceneController> sceneControllerKo_;
  eng::Handle<eng::GameObject> joystickMoveFPS_, joystickRotateFPS_;
  eng::Handle<eng::GameObject> cameraFPS_;
  eng::Handle<eng::Rigidbody> ko_Rigidbody_;
  bool isGrounded_ = false;     // touched something during the last physics step
  bool jumpRequested_ = false;  // Space went down since the last physics step
  float yRot_ = 0;              // camera pitch, degrees
  float moveInputKoForward_ = 0, moveInputKoSide_ = 0;
  float rotateInputKox_ = 0, rotateInputKoy_ = 0;
  bool foundTheSceneController_ = false;
};

}  // namespace game
