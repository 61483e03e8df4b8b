// The mechanisms' animator drivers (see header).
#include "game/bus/bus_doors.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/input/onscreen_controls.h"

namespace game {

void CondicaoDriver::start() {
  controladorPorta_ = eng::Handle<eng::Animator>(getComponent<eng::Animator>());
}

// The loop runs on after a match, so the highest state wins: keys for 0 and 2 going down together
// give 2.
int CondicaoDriver::requestedState() const {
  int state = -1;
  const std::array<const char*, 3> k = keys();
  for (int i = 0; i < 3; ++i)
    if (eng::OnScreenControls::getKeyDown(k[static_cast<size_t>(i)])) state = i;
  return state;
}

void CondicaoDriver::update() {
  const int state = requestedState();
  if (state < 0) return;
  // Recorded even without an animator, and as soon as the key goes down, so state() tells the
  // request and not the animation's progress.
  state_ = state;
  if (eng::Animator* a = controladorPorta_.get()) a->setInteger(kParameter, state);
}

}  // namespace game
