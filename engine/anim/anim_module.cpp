#include "engine/anim/anim_module.h"

#include "engine/anim/animator.h"
#include "engine/core/time.h"

namespace eng {

namespace {
AnimModule* gCurrent = nullptr;
}

AnimModule::AnimModule() {
  gCurrent = this;
}

AnimModule::~AnimModule() {
  if (gCurrent == this) gCurrent = nullptr;
}

AnimModule* AnimModule::current() {
  return gCurrent;
}

void AnimModule::animate(Scene&) {
  const float dt = Time::deltaTime();
  // Evaluation only writes transforms; no animator is enabled or disabled meanwhile.
  for (Animator* a : Animator::allAnimators()) a->evaluate(dt);
}

}  // namespace eng
