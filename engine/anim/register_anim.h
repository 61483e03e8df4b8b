#pragma once

namespace eng {

// Registers the Animator component and the "AnimationClip" and "AnimatorController" loaders
// (JSON files under the asset root; the ".json" extension may be left out).
void registerAnimTypes();

}  // namespace eng
