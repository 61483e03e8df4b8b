/*
 * Looks up the manager and the animator id once on waking; a subclass with its own awake must call
 * this one.
 */
#include "game/player/generic_behaviour.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "game/player/basic_behaviour_mobile.h"

namespace game {

void GenericBehaviour::awake() {
  behaviourManager_ = gameObject()->getComponent<BasicBehaviourMobile>();
  speedFloat_ = eng::Animator::stringToHash(kSpeedParameter);
}

BasicBehaviourMobile* GenericBehaviour::manager() const {
  return behaviourManager_.get();
}

}  // namespace game
