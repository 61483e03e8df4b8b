#pragma once
// The base of the third-person character's behaviours (moving, aiming …): each has a unique
// non-zero code, says whether the character may sprint while it runs, and is driven by the
// behaviour manager (BasicBehaviourMobile), which calls LocalFixedUpdate and LocalLateUpdate
// only for the behaviour that is current (or for those that override it).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class BasicBehaviourMobile;

class GenericBehaviour : public eng::Component {
  ENG_COMPONENT(GenericBehaviour, eng::Component)

 public:
  static constexpr const char* kSpeedParameter = "Speed";

  // The manager on the same object, found when the behaviour wakes.
  void awake() override;
  virtual void LocalFixedUpdate() {}
  virtual void LocalLateUpdate() {}
  // Told when another behaviour starts overriding this one.
  virtual void OnOverride() {}

  int behaviourCode() const { return behaviourCode_; }
  bool canSprint() const { return canSprint_; }

 protected:
  BasicBehaviourMobile* manager() const;
  int speedFloat_ = 0;  // animator id of the speed parameter
  int behaviourCode_ = 0;
  bool canSprint_ = true;
  eng::Handle<BasicBehaviourMobile> behaviourManager_;
};

}  // namespace game
