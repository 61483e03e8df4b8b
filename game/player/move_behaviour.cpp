/*
 * Moves the third-person character through two behaviours that hook into one manager. Both
 * subscribe in start(), and the walking one also registers itself as the default. Walking corrects
 * the rigid body's velocity relative to the camera's yaw. Aiming polls its axis in update() and
 * starts timed sequences, which flip aim_, take or give back the override and reset the camera.
 * Body, animator and camera are reached through the manager and tested for null before use.
 */
#include "game/player/move_behaviour.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/onscreen_virtual_input.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "engine/physics/rigidbody.h"
#include "game/player/basic_behaviour_mobile.h"
#include "game/player/third_person_orbit_cam.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

// ---------------------------------------------------------------------------------------
// MoveBehaviour

void MoveBehaviour::visit(eng::FieldVisitor& v) {
  eng::field(v, "walkSpeed", walkSpeed);
  eng::field(v, "runSpeed", runSpeed);
  eng::field(v, "sprintSpeed", sprintSpeed);
}

void MoveBehaviour::start() {
  behaviourCode_ = kCode;
  if (BasicBehaviourMobile* m = manager()) {
    m->SubscribeBehaviour(this);
    m->RegisterDefaultBehaviour(kCode);
  }
}

void MoveBehaviour::LocalFixedUpdate() {
  BasicBehaviourMobile* m = manager();
  eng::Rigidbody* rb = m ? m->GetRigidBody() : nullptr;
  if (!rb) return;
  rb->setUseGravity(true);
  const float h = m->GetH(), v = m->GetV();
  // Directions in the camera's view, flattened to the ground.
  const ThirdPersonOrbitCam* cam = m->GetCamScript();
  // Without a camera script the stick is read relative to the character's own heading.
  const float yaw = cam ? cam->GetH() : transform().eulerAngles().y;
  const eng::Quat view = math::fromEuler(Vec3(0, yaw, 0));
  Vec3 direction = view * Vec3(h, 0, v);
  // Capped so that diagonal keys are no faster: h = v = 1 has length 1.41, which would ask for 4.5
  // m/s instead of 3.2.
  const float push = std::min(1.0f, math::magnitude(direction));
  float wanted = push * runSpeed;
  // With the defaults a push of 0.3 gives 1.4 m/s, not 0.96, while 0.5 gives 1.6. Sprinting
  // replaces either value, but without a push the desired velocity stays zero.
  if (push > 0 && push < 0.5f) wanted = walkSpeed;  // a light push walks
  if (m->IsSprinting()) wanted = sprintSpeed;
  const Vec3 velocity = rb->velocity();
  const Vec3 desired = push > 0 ? math::normalizeSafe(direction) * wanted : Vec3(0);
  // VelocityChange ignores mass, so the difference closes within one step, and releasing the stick
  // brakes just as hard. The y part is zero to leave falling to gravity.
  rb->addForce(Vec3(desired.x - velocity.x, 0, desired.z - velocity.z),
               eng::ForceMode::VelocityChange);
  // Skipped without a push: a zero direction has no heading, and the character keeps facing where
  // it last went.
  if (push > 0) {
    m->SetLastDirection(direction);
    rb->setRotation(math::slerp(rb->rotation(), math::lookRotation(math::normalizeSafe(direction)),
                                m->turnSmoothing * 3));
  }
  // This velocity was read before the force was added, so the animator sees what the body really
  // reached, not what was asked for.
  speed_ = std::hypot(velocity.x, velocity.z);
  if (eng::Animator* a = m->GetAnim())
    a->setFloat(speedFloat_, speed_, speedDampTime, eng::Time::fixedDeltaTime());
}

// ---------------------------------------------------------------------------------------
// AimBehaviourBasicMobile

namespace {
constexpr float kAimOnDelay = 0.05f, kAimOnSettle = 0.1f;    // s
constexpr float kAimOffDelay = 0.3f, kAimOffSettle = 0.05f;  // s
}  // namespace

void AimBehaviourBasicMobile::visit(eng::FieldVisitor& v) {
  eng::field(v, "aimButton", aimButton);
  eng::field(v, "shoulderButton", shoulderButton);
  eng::field(v, "aimTurnSmoothing", aimTurnSmoothing);
  eng::field(v, "aimPivotOffset", aimPivotOffset);
  eng::field(v, "aimCamOffset", aimCamOffset);
}

void AimBehaviourBasicMobile::start() {
  behaviourCode_ = kCode;
  aimBool_ = eng::Animator::stringToHash("Aim");
  if (BasicBehaviourMobile* m = manager()) m->SubscribeBehaviour(this);
}

void AimBehaviourBasicMobile::update() {
  const bool held = eng::VirtualInput::getAxis(aimButton) != 0;
  if (held && !aim_)
    startSequence(aimOn());
  else if (aim_ && !held)
    startSequence(aimOff());
  canSprint_ = !aim_;
  // Mirrors both offsets, so a pivot x of 0.5 becomes -0.5. aimOn() takes absolute values again,
  // hence a new aim starts on the positive side.
  if (aim_ && eng::VirtualInput::getButtonDown(shoulderButton)) {
    aimCamOffset.x = -aimCamOffset.x;
    aimPivotOffset.x = -aimPivotOffset.x;
  }
  if (BasicBehaviourMobile* m = manager())
    if (eng::Animator* a = m->GetAnim()) a->setBool(aimBool_, aim_);
}

eng::Sequence AimBehaviourBasicMobile::aimOn() {
  co_await eng::wait(kAimOnDelay);
  BasicBehaviourMobile* m = manager();
  // On refusal aim_ stays false, so update() tries again on later frames while the axis is held.
  if (!m || m->GetTempLockStatus(behaviourCode_) || m->IsOverriding()) co_return;
  aim_ = true;
  aimCamOffset.x = std::fabs(aimCamOffset.x);
  aimPivotOffset.x = std::fabs(aimPivotOffset.x);
  co_await eng::wait(kAimOnSettle);
  // Fetched again because the manager may have changed during the wait.
  if ((m = manager())) {
    if (eng::Animator* a = m->GetAnim()) a->setFloat(speedFloat_, 0);
    m->OverrideWithBehaviour(this);
  }
}

eng::Sequence AimBehaviourBasicMobile::aimOff() {
  // Cleared before the wait: LocalFixedUpdate() would otherwise keep writing the aim offsets over
  // the reset below.
  aim_ = false;
  co_await eng::wait(kAimOffDelay);
  BasicBehaviourMobile* m = manager();
  if (ThirdPersonOrbitCam* cam = m ? m->GetCamScript() : nullptr) {
    cam->ResetTargetOffsets();
    cam->ResetMaxVerticalAngle();
  }
  co_await eng::wait(kAimOffSettle);
  // The override ends 0.35 s after the sequence starts, once the camera has its normal targets
  // back.
  if ((m = manager())) m->RevokeOverridingBehaviour(this);
}

void AimBehaviourBasicMobile::LocalFixedUpdate() {
  BasicBehaviourMobile* m = manager();
  if (!aim_ || !m) return;
  if (ThirdPersonOrbitCam* cam = m->GetCamScript())
    cam->SetTargetOffsets(aimPivotOffset, aimCamOffset);
}

void AimBehaviourBasicMobile::LocalLateUpdate() {
  BasicBehaviourMobile* m = manager();
  ThirdPersonOrbitCam* cam = m ? m->GetCamScript() : nullptr;
  eng::Rigidbody* rb = m ? m->GetRigidBody() : nullptr;
  if (!cam || !rb) return;
  const eng::Quat goal = math::fromEuler(Vec3(0, cam->GetH(), 0));
  const eng::Quat now = rb->rotation();
  const float angle = math::angleBetween(now, goal);
  // The factor grows with the angle; held within [0, 1] so that a slow frame does not overshoot.
  const float t = math::clamp(angle * aimTurnSmoothing * eng::Time::deltaTime(), 0, 1);
  rb->setRotation(math::slerp(now, goal, t));
  Vec3 forward = cam->transform().forward();
  // Flattened so that the stored direction has no vertical part when the camera looks up or down.
  forward.y = 0;
  m->SetLastDirection(forward);
}

}  // namespace game
