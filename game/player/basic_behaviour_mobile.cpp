/*
 * Chooses which character behaviour runs and feeds it input. update stores the axes and the sprint
 * button, which the movement and sprint queries then read. The physics and late steps both go
 * through runBehaviours, which picks either the behaviours matching the current code or the
 * overriding ones. Registering changes the current code, a temporary lock makes the current
 * behaviour run despite overrides, and an override takes its place without changing the code.
 */
#include "game/player/basic_behaviour_mobile.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/onscreen_virtual_input.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/player/generic_behaviour.h"
#include "game/player/third_person_orbit_cam.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

void BasicBehaviourMobile::visit(eng::FieldVisitor& v) {
  eng::field(v, "playerCamera", playerCamera);
  eng::field(v, "turnSmoothing", turnSmoothing);
  eng::field(v, "sprintFOV", sprintFOV);
  eng::field(v, "sprintButton", sprintButton);
}

// Empties both lists, so a behaviour must subscribe after this has run or it is lost.
void BasicBehaviourMobile::awake() {
  behaviours_.clear();
  overridingBehaviours_.clear();
  findParts();
}

void BasicBehaviourMobile::start() {
  // The model's animator sits on a child, which may be built after this object wakes.
  findParts();
}

// Safe to repeat, as it only looks things up again. Without a capsule the default extents stay; a
// radius of 0.3 and a height of 1.8 give (0.3, 0.9, 0.3).
void BasicBehaviourMobile::findParts() {
  anim_ = gameObject()->getComponentInChildren<eng::Animator>();
  hFloat_ = eng::Animator::stringToHash("H");
  vFloat_ = eng::Animator::stringToHash("V");
  groundedBool_ = eng::Animator::stringToHash("Grounded");
  if (eng::GameObject* cam = playerCamera.get())
    camScript_ = cam->getComponent<ThirdPersonOrbitCam>();
  rBody_ = gameObject()->getComponent<eng::Rigidbody>();
  if (auto* capsule = gameObject()->getComponent<eng::CapsuleCollider>())
    colExtents_ = Vec3(capsule->radius, capsule->height / 2, capsule->radius);
}

ThirdPersonOrbitCam* BasicBehaviourMobile::GetCamScript() const {
  return camScript_.get();
}
eng::Rigidbody* BasicBehaviourMobile::GetRigidBody() const {
  return rBody_.get();
}
eng::Animator* BasicBehaviourMobile::GetAnim() const {
  return anim_.get();
}

void BasicBehaviourMobile::update() {
  h_ = eng::VirtualInput::getAxis("Horizontal");
  v_ = eng::VirtualInput::getAxis("Vertical");
  const float dt = eng::Time::deltaTime();
  if (eng::Animator* a = anim_.get()) {
    a->setFloat(hFloat_, h_, 0.1f, dt);
    a->setFloat(vFloat_, v_, 0.1f, dt);
  }
  sprint_ = eng::VirtualInput::getButton(sprintButton);
  ThirdPersonOrbitCam* cam = camScript_.get();
  if (IsSprinting()) {
    changedFOV_ = true;
    if (cam) cam->SetFOV(sprintFOV);
  } else if (changedFOV_) {
    if (cam) cam->ResetFOV();
    changedFOV_ = false;
  }
}

template <class Step>
bool BasicBehaviourMobile::runBehaviours(Step step) {
  bool ran = false;
  // A held lock sends the step to the current behaviour even while overrides are listed.
  if (behaviourLocked_ > 0 || overridingBehaviours_.empty()) {
    for (auto& b : behaviours_) {
      GenericBehaviour* g = b.get();
      if (g && g->isActiveAndEnabled() && g->behaviourCode() == currentBehaviour_) {
        step(*g);
        ran = true;
      }
    }
  } else {
    for (auto& b : overridingBehaviours_)
      if (GenericBehaviour* g = b.get()) {
        step(*g);
        ran = true;
      }
  }
  return ran;
}

void BasicBehaviourMobile::fixedUpdate() {
  const bool ran = runBehaviours([](GenericBehaviour& g) { g.LocalFixedUpdate(); });
  // The fallback also requires an empty override list, so a listed override whose handle is null
  // still holds it back.
  if (!ran && overridingBehaviours_.empty()) {
    if (eng::Rigidbody* rb = rBody_.get()) rb->setUseGravity(true);
    repositioning();
  }
  if (eng::Animator* a = anim_.get()) a->setBool(groundedBool_, IsGrounded());
}

void BasicBehaviourMobile::lateUpdate() {
  runBehaviours([](GenericBehaviour& g) { g.LocalLateUpdate(); });
}

void BasicBehaviourMobile::repositioning() {
  if (math::sqrMagnitude(lastDirection_) < 1e-10f) return;
  eng::Rigidbody* rb = rBody_.get();
  if (!rb) return;
  Vec3 d = lastDirection_;
  d.y = 0;
  // Checked again because a purely vertical direction passes the first test but has no heading
  // once y is cleared.
  if (math::sqrMagnitude(d) < 1e-10f) return;
  const eng::Quat target = math::lookRotation(math::normalizeSafe(d), Vec3(0, 1, 0));
  // turnSmoothing is the share of the remaining turn made per call, not per second: at 0.06, a 90
  // degree turn starts with 5.4 degrees.
  rb->setRotation(math::slerp(rb->rotation(), target, turnSmoothing));
}

// The sphere starts 2r above the position and travels r + 0.2, so its underside ends 0.2 below the
// position. With r = 0.3 the centre goes from 0.6 to 0.1.
bool BasicBehaviourMobile::IsGrounded() const {
  const float r = colExtents_.x;
  const Vec3 origin = transform().position() + Vec3(0, 2 * r, 0);
  eng::RaycastHit hit;
  return eng::Physics::sphereCast(origin, r, Vec3(0, -1, 0), hit, r + 0.2f);
}

void BasicBehaviourMobile::SubscribeBehaviour(GenericBehaviour* behaviour) {
  behaviours_.emplace_back(behaviour);
}

void BasicBehaviourMobile::RegisterDefaultBehaviour(int code) {
  defaultBehaviour_ = code;
  currentBehaviour_ = code;
}

// Takes effect only while the default is current. With default 1, registering 2 makes it current,
// and registering 3 is then ignored until 2 unregisters.
void BasicBehaviourMobile::RegisterBehaviour(int code) {
  if (currentBehaviour_ == defaultBehaviour_) currentBehaviour_ = code;
}

void BasicBehaviourMobile::UnregisterBehaviour(int code) {
  if (currentBehaviour_ == code) currentBehaviour_ = defaultBehaviour_;
}

// The first code to lock keeps the lock, and only that same code can release it. Zero means
// unlocked.
void BasicBehaviourMobile::LockTempBehaviour(int code) {
  if (behaviourLocked_ == 0) behaviourLocked_ = code;
}

void BasicBehaviourMobile::UnlockTempBehaviour(int code) {
  if (behaviourLocked_ == code) behaviourLocked_ = 0;
}

bool BasicBehaviourMobile::GetTempLockStatus(int codeIgnoreSelf) const {
  return behaviourLocked_ != 0 && behaviourLocked_ != codeIgnoreSelf;
}

// A null argument asks whether there is any override at all.
bool BasicBehaviourMobile::IsOverriding(const GenericBehaviour* behaviour) const {
  if (!behaviour) return !overridingBehaviours_.empty();
  for (const auto& b : overridingBehaviours_)
    if (b.get() == behaviour) return true;
  return false;
}

bool BasicBehaviourMobile::OverrideWithBehaviour(GenericBehaviour* behaviour) {
  if (IsOverriding(behaviour)) return false;
  // The current behaviour is told only about the first override, since later ones find it already
  // replaced. It is told before the list grows, so IsOverriding() is still false inside
  // OnOverride.
  if (overridingBehaviours_.empty())
    for (auto& b : behaviours_)
      if (GenericBehaviour* g = b.get();
          g && g->isActiveAndEnabled() && g->behaviourCode() == currentBehaviour_)
        g->OnOverride();
  overridingBehaviours_.emplace_back(behaviour);
  return true;
}

// Once the last override is removed, the current behaviour resumes by itself, because its code was
// never changed.
bool BasicBehaviourMobile::RevokeOverridingBehaviour(GenericBehaviour* behaviour) {
  auto it = std::find_if(overridingBehaviours_.begin(), overridingBehaviours_.end(),
                         [behaviour](const auto& b) { return b.get() == behaviour; });
  if (it == overridingBehaviours_.end()) return false;
  overridingBehaviours_.erase(it);
  return true;
}

bool BasicBehaviourMobile::IsSprinting() const {
  return sprint_ && IsMoving() && CanSprint();
}

// One refusal from a live entry in either list is enough, whether or not that behaviour is
// current.
bool BasicBehaviourMobile::CanSprint() const {
  for (const auto& list : {&behaviours_, &overridingBehaviours_})
    for (const auto& b : *list)
      if (const GenericBehaviour* g = b.get(); g && !g->canSprint()) return false;
  return true;
}

}  // namespace game
