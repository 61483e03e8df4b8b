#pragma once
// The third-person character's default behaviour: walking and running where the stick (or the
// keyboard) points, relative to the camera's view, turning the body towards the direction of
// travel; sprinting with the sprint button. The animator's "Speed" is the speed reached (m/s),
// which picks idle, walk or run.
#include <string>

#include "engine/core/sequence.h"
#include "engine/math/types.h"
#include "game/player/generic_behaviour.h"

namespace game {

class MoveBehaviour : public GenericBehaviour {
  ENG_COMPONENT(MoveBehaviour, GenericBehaviour)

 public:
  static constexpr int kCode = 1;
  float walkSpeed = 1.4f;    // m/s
  float runSpeed = 3.2f;     // m/s at full stick
  float sprintSpeed = 5.0f;  // m/s with the sprint button
  float speedDampTime = 0.1f;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void LocalFixedUpdate() override;
  float speed() const { return speed_; }

 private:
  float speed_ = 0;
};

// Aiming: while the virtual axis `aimButton` is held the camera moves over the shoulder and the
// character turns with the camera; it overrides the current behaviour from a moment after the
// press until a moment after the release. `shoulderButton` swaps the shoulder.
class AimBehaviourBasicMobile : public GenericBehaviour {
  ENG_COMPONENT(AimBehaviourBasicMobile, GenericBehaviour)

 public:
  static constexpr int kCode = 2;
  std::string aimButton = "Aim";
  std::string shoulderButton = "Aim Shoulder";
  float aimTurnSmoothing = 0.15f;
  eng::Vec3 aimPivotOffset{0.5f, 1.2f, 0};
  eng::Vec3 aimCamOffset{0, 0.4f, -0.7f};

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;
  void LocalFixedUpdate() override;
  void LocalLateUpdate() override;
  bool aiming() const { return aim_; }

 private:
  eng::Sequence aimOn();
  eng::Sequence aimOff();
  int aimBool_ = 0;
  bool aim_ = false;
};

}  // namespace game
