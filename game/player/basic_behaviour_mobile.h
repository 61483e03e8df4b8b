#pragma once
// The third-person character's behaviour manager. Each frame it reads the virtual axes
// "Horizontal" and "Vertical" (on-screen sticks or the keyboard, engine VirtualInput) into the
// animator's "H" and "V", and the sprint button; each physics step and after each frame it runs
// the current behaviour (or the behaviours overriding it); with none running it turns the body
// towards the last direction of travel and lets gravity act. Behaviours register, become
// current, lock the choice for a while, or override the current one (aiming overrides walking).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace eng {
class Animator;
class Rigidbody;
}  // namespace eng

namespace game {

class GenericBehaviour;
class ThirdPersonOrbitCam;

class BasicBehaviourMobile : public eng::Component {
  ENG_COMPONENT(BasicBehaviourMobile, eng::Component)

 public:
  eng::Handle<eng::GameObject> playerCamera;  // carries the orbit camera
  float turnSmoothing = 0.06f;
  float sprintFOV = 100;
  std::string sprintButton = "Sprint";

  void visit(eng::FieldVisitor& v) override;
  void awake() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void lateUpdate() override;

  void SubscribeBehaviour(GenericBehaviour* behaviour);
  void RegisterDefaultBehaviour(int code);
  void RegisterBehaviour(int code);
  void UnregisterBehaviour(int code);
  bool IsCurrentBehaviour(int code) const { return currentBehaviour_ == code; }
  void LockTempBehaviour(int code);
  void UnlockTempBehaviour(int code);
  // Another behaviour than `codeIgnoreSelf` holds the temporary lock.
  bool GetTempLockStatus(int codeIgnoreSelf = 0) const;
  bool IsOverriding(const GenericBehaviour* behaviour = nullptr) const;
  bool OverrideWithBehaviour(GenericBehaviour* behaviour);
  bool RevokeOverridingBehaviour(GenericBehaviour* behaviour);
  virtual bool IsSprinting() const;
  bool CanSprint() const;
  bool IsMoving() const { return h_ != 0 || v_ != 0; }
  bool IsHorizontalMoving() const { return h_ != 0; }
  bool IsGrounded() const;
  eng::Vec3 GetLastDirection() const { return lastDirection_; }
  void SetLastDirection(eng::Vec3 direction) { lastDirection_ = direction; }

  float GetH() const { return h_; }
  float GetV() const { return v_; }
  ThirdPersonOrbitCam* GetCamScript() const;
  eng::Rigidbody* GetRigidBody() const;
  eng::Animator* GetAnim() const;
  int GetDefaultBehaviour() const { return defaultBehaviour_; }

 private:
  // Runs `step` on the current behaviour or on the overriding ones; false when none ran.
  template <class Step>
  bool runBehaviours(Step step);
  void repositioning();
  void findParts();

  float h_ = 0, v_ = 0;
  int currentBehaviour_ = 0, defaultBehaviour_ = 0, behaviourLocked_ = 0;
  eng::Vec3 lastDirection_{0, 0, 0};
  bool sprint_ = false, changedFOV_ = false;
  int hFloat_ = 0, vFloat_ = 0, groundedBool_ = 0;
  std::vector<eng::Handle<GenericBehaviour>> behaviours_, overridingBehaviours_;
  eng::Handle<eng::Animator> anim_;
  eng::Handle<ThirdPersonOrbitCam> camScript_;
  eng::Handle<eng::Rigidbody> rBody_;
  eng::Vec3 colExtents_{0.3f, 0.9f, 0.3f};
};

}  // namespace game
