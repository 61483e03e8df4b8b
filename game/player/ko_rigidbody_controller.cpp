#include "game/player/ko_rigidbody_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

namespace {
constexpr const char* kMoveJoystickPath = "Camera/Canvas/JoystickMFPS";
constexpr const char* kRotateJoystickPath = "Camera/Canvas/JoystickRFPS";
}  // namespace

void KoRigidbodyController::visit(eng::FieldVisitor& v) {
  eng::field(v, "walkSpeed", walkSpeed);
  eng::field(v, "runSpeed", runSpeed);
  eng::field(v, "jumpForce", jumpForce);
  eng::field(v, "sensMouseX", sensMouseX);
  eng::field(v, "sensMouseY", sensMouseY);
  eng::field(v, "maxAngle", maxAngle);
}

void KoRigidbodyController::awake() {
  eng::GameObject* self = gameObject();
  self->setTag("Player");

  // The walker's camera: the first one among its children, at eye height, looking ahead.
  if (eng::Camera* camera = self->getComponentInChildren<eng::Camera>(true)) {
    eng::GameObject* camObj = camera->gameObject();
    camObj->transform().setLocalPosition(Vec3(0, kEyeHeight, 0));
    camObj->transform().setLocalRotation(math::identity());
    camObj->setTag("MainCamera");
    cameraFPS_ = camObj;
  }

  // Upright body with its own gravity, so that it neither tips nor depends on the scene's.
  eng::Rigidbody* rb = self->getComponent<eng::Rigidbody>();
  if (!rb) rb = self->addComponent<eng::Rigidbody>();
  rb->setConstraints(eng::FreezeRotation);
  rb->setUseGravity(false);
  rb->setMass(kMass);
  rb->setCollisionDetectionMode(eng::CollisionDetectionMode::ContinuousDynamic);
  rb->setInterpolation(eng::RigidbodyInterpolation::Extrapolate);
  ko_Rigidbody_ = rb;

  // The body: a capsule standing on the object's origin (the feet).
  eng::CapsuleCollider* capsule = self->getComponent<eng::CapsuleCollider>();
  if (!capsule) capsule = self->addComponent<eng::CapsuleCollider>();
  capsule->height = kCapsuleHeight;
  capsule->radius = kCapsuleRadius;
  capsule->direction = 1;
  capsule->center = Vec3(0, kCapsuleHeight / 2, 0);

  joystickMoveFPS_ = self->find(kMoveJoystickPath);
  joystickRotateFPS_ = self->find(kRotateJoystickPath);
  findSceneController();
}

void KoRigidbodyController::findSceneController() {
  eng::Scene* scene = gameObject()->scene();
  KoSceneController* found = scene ? scene->findObjectOfType<KoSceneController>() : nullptr;
  sceneControllerKo_ = found;
  foundTheSceneController_ = found != nullptr;
}

void KoRigidbodyController::onEnable() {
  findSceneController();
  if (KoSceneController* control = sceneControllerKo_.get()) {
    if (!control->player) control->player = gameObject();
    // Enabled while the player drives (a scene that starts in the vehicle): hide at once.
    const KoVehicleController* driven = control->vehicleCode.get();
    if (driven && driven->_vehicleState == KoVehicleController::isPlayer) {
      gameObject()->setActive(false);
      return;
    }
  }
  EnableControls();
}

bool KoRigidbodyController::touchControls() const {
  const KoSceneController* control = sceneControllerKo_.get();
  if (!control) return false;
  const int type = static_cast<int>(control->selectControls);
  return type >= 1 && type <= 4;
}

bool KoRigidbodyController::shown(const eng::GameObject* joystick) {
  return joystick && joystick->activeInHierarchy();
}

void KoRigidbodyController::EnableControls() {
  if (!sceneControllerKo_) return;
  const bool touch = touchControls();
  for (const auto& joystick : {joystickMoveFPS_, joystickRotateFPS_})
    if (eng::GameObject* j = joystick.get()) j->setActive(touch);
}

void KoRigidbodyController::update() {
  if (touchControls()) {
    if (!shown(joystickMoveFPS_.get()) || !shown(joystickRotateFPS_.get())) EnableControls();
    // The on-screen joysticks' values arrive with the touch canvas; until one is bound the
    // walker stands still under a touch control type.
    moveInputKoForward_ = moveInputKoSide_ = rotateInputKox_ = rotateInputKoy_ = 0;
  } else {
    if (shown(joystickMoveFPS_.get()) || shown(joystickRotateFPS_.get())) EnableControls();
    moveInputKoForward_ = eng::Input::getAxis("Vertical");
    moveInputKoSide_ = eng::Input::getAxis("Horizontal");
    rotateInputKox_ = eng::Input::getAxis("Mouse X");
    rotateInputKoy_ = eng::Input::getAxis("Mouse Y");
  }
  // Kept for the next physics step: a frame without a step must not lose the press.
  if (eng::Input::getKeyDown(eng::KeyCode::Space)) jumpRequested_ = true;
}

void KoRigidbodyController::fixedUpdate() {
  eng::Rigidbody* rb = ko_Rigidbody_.get();
  if (!rb) return;
  const Vec3 before = rb->velocity();
  if (isGrounded_) {
    const float speed = eng::Input::getKey(eng::KeyCode::LeftShift) ? runSpeed : walkSpeed;
    const Vec3 desired =
        speed * transform().transformDirection(Vec3(moveInputKoSide_, 0, moveInputKoForward_));
    const Vec3 change(math::clamp(desired.x - before.x, -speed, speed), 0,
                      math::clamp(desired.z - before.z, -speed, speed));
    rb->addForce(change, eng::ForceMode::VelocityChange);
    rb->addForce(Vec3(0, kGroundedLift, 0));
    if (jumpRequested_) rb->setVelocity(Vec3(before.x, jumpForce, before.z));
  }
  // A jump asked for in the air is dropped, not saved for the landing.
  jumpRequested_ = false;

  // Turned through the body: a write to the transform would also move the body to the
  // transform's interpolated position, so the walker would run ahead of its own speed.
  const float yaw = math::toEuler(rb->rotation()).y + rotateInputKox_ * sensMouseX;
  rb->setRotation(math::fromEuler(Vec3(0, yaw, 0)));

  rb->addForce(Vec3(0, -kGravity * rb->mass(), 0));
  // Contacts that persist into the next step set it again.
  isGrounded_ = false;
}

void KoRigidbodyController::lateUpdate() {
  yRot_ =
      math::clamp(yRot_ + rotateInputKoy_ * sensMouseY * eng::Time::deltaTime() * kPitchRateScale,
                  -maxAngle, maxAngle);
  if (eng::GameObject* cam = cameraFPS_.get())
    cam->transform().setLocalRotation(math::fromEuler(Vec3(-yRot_, 0, 0)));
}

eng::GameObject* KoRigidbodyController::cameraFPS() const {
  return cameraFPS_.get();
}

void KoRigidbodyController::onCollisionStay(const eng::Collision& /*collision*/) {
  isGrounded_ = true;
}

}  // namespace game
