#pragma once
// Plays an animator controller on its object: parameters written by game code drive the
// transitions between states; each state's clip poses the object's children by path, and
// transitions cross-fade. After the IK callbacks of the frame (onAnimatorIK), hand goals set
// there bend the mapped arms with two-bone IK.
//
// Evaluation runs in the animation module's animate() hook (after update), so parameters
// written in update take effect in the same frame.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/two_bone_ik.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace eng {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
enum class AvatarIKHint { LeftKnee = 0, RightKnee = 1, LeftElbow = 2, RightElbow = 3 };
enum class HumanBodyBones {
  LeftUpperArm = 13,
  RightUpperArm = 14,
  LeftLowerArm = 15,
  RightLowerArm = 16,
  LeftHand = 17,
  RightHand = 18
};

class Animator : public Component {
  ENG_COMPONENT(Animator, Component)

 public:
  AssetRef<AnimatorController> controller;
  float speed = 1.0f;  // multiplies every state's speed
  bool ikPass = true;  // solve the hand goals after the IK callbacks
  // The arms of a humanoid figure, for hand IK.
  Handle<GameObject> leftUpperArm, leftLowerArm, leftHand;
  Handle<GameObject> rightUpperArm, rightLowerArm, rightHand;

  void visit(FieldVisitor& v) override;
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

  void setController(std::shared_ptr<AnimatorController> c);
  bool hasController() const { return controller.isSet(); }

  // Parameter ids: a hash of the name, the same on every run.
  static int stringToHash(std::string_view name);
  void setFloat(std::string_view name, float value);
  // Moves towards the value with a damping time (s) over deltaTime (s), like a smoothed stick.
  void setFloat(std::string_view name, float value, float dampTime, float deltaTime);
  void setFloat(int id, float value);
  void setFloat(int id, float value, float dampTime, float deltaTime);
  float getFloat(std::string_view name) const;
  float getFloat(int id) const;
  void setInteger(std::string_view name, int value);
  void setInteger(int id, int value);
  int getInteger(std::string_view name) const;
  int getInteger(int id) const;
  void setBool(std::string_view name, bool value);
  void setBool(int id, bool value);
  bool getBool(std::string_view name) const;
  bool getBool(int id) const;
  void setTrigger(std::string_view name);
  void setTrigger(int id);
  void resetTrigger(std::string_view name);
  void resetTrigger(int id);

  // Plays a state from `normalizedTime` (0 = its start) now, cancelling any transition.
  void play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
  // Cross-fades from the current state into another over `duration` seconds.
  void crossFade(std::string_view stateName, float duration);
  bool hasState(std::string_view stateName) const;
  // The state playing (the source while a transition runs), or "" without a controller.
  const std::string& currentStateName() const;
  bool isInState(std::string_view stateName) const;
  // Time in the current state in clip lengths (no wrap: 2.5 = the middle of a third loop).
  float normalizedTime() const;
  bool isInTransition() const { return next_ >= 0; }
  const std::string& nextStateName() const;

  // Hand goals, valid for the frame they are set in (set them in onAnimatorIK).
  void setIKPosition(AvatarIKGoal goal, Vec3 position);
  void setIKPositionWeight(AvatarIKGoal goal, float weight);
  void setIKRotation(AvatarIKGoal goal, Quat rotation);
  void setIKRotationWeight(AvatarIKGoal goal, float weight);
  void setIKHintPosition(AvatarIKHint hint, Vec3 position);
  void setIKHintPositionWeight(AvatarIKHint hint, float weight);
  Vec3 getIKPosition(AvatarIKGoal goal) const;
  float getIKPositionWeight(AvatarIKGoal goal) const;
  Transform* getBoneTransform(HumanBodyBones bone) const;

  // Advances the state machine by dt (s) and poses the children (the module calls it).
  void evaluate(float dt);
  // Solves the hand goals of this frame (the late update calls it, after the IK callbacks).
  void solveIk();

  static const std::vector<Animator*>& allAnimators();

 private:
  struct Value {
    float f = 0.0f;
    int i = 0;
    bool b = false;
    float velocity = 0.0f;  // damped floats
  };
  // An object a clip animates, with the pose it had when first bound.
  struct Target {
    Handle<GameObject> object;
    Vec3 restPosition{0.0f}, restEuler{0.0f}, restScale{1.0f};
    Quat restRotation{1, 0, 0, 0};
    float a[9], b[9];    // sampled channels of the current and the next state
    Quat ra, rb;         // sampled quaternion tracks of the current and the next state
    uint8_t groups = 0;  // 1 position, 2 Euler rotation, 4 scale, 8 quaternion rotation
  };
  // A curve (one channel) or a track (a whole translation, rotation or scale) of a clip.
  struct Binding {
    int target;
    ClipChannel channel;
    const ClipCurve* curve;
    const ClipTrack* track = nullptr;
  };
  struct Goal {
    Vec3 position{0.0f};
    float positionWeight = 0.0f;
    Quat rotation{1, 0, 0, 0};
    float rotationWeight = 0.0f;
  };
  struct Hint {
    Vec3 position{0.0f};
    float weight = 0.0f;
  };

  const AnimatorController* ctrl() const { return controller.get(); }
  void syncController();
  Value* writable(int index);
  int parameterIndex(std::string_view name, AnimatorParameterType type) const;
  int parameterById(int id, AnimatorParameterType type) const;
  void resetToController();
  const std::vector<Binding>& bindingsFor(int state);
  int targetIndex(GameObject* o);
  bool conditionsHold(const AnimatorTransition& t) const;
  void startTransition(const AnimatorTransition& t);
  float stateSpeed(int state) const;
  float sampleTime(int state, float seconds) const;
  void sample(int state, float seconds, bool intoB);
  void restoreIkBones();

  const AnimatorController* boundController_ = nullptr;
  std::vector<Value> values_;
  std::vector<int> hashes_;  // per parameter
  std::vector<Target> targets_;
  std::vector<std::vector<Binding>> bindings_;  // per state
  std::vector<char> bound_;                     // per state
  int current_ = -1, next_ = -1;
  float time_ = 0.0f, nextTime_ = 0.0f;      // s into the current and the next state
  float fade_ = 0.0f, fadeDuration_ = 0.0f;  // s
  bool holdFirstSample_ = false;  // a state just played samples its start before advancing
  std::array<Goal, 4> goals_{};
  std::array<Hint, 4> hints_{};
  // Local rotations of the arm bones before the last IK solve, restored before animating.
  std::array<Quat, 6> ikSaved_{};
  bool ikApplied_ = false;
  mutable std::vector<std::string> warned_;
};

}  // namespace eng
