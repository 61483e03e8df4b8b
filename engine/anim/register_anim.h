#pragma once

namespace eng {

// Registers the Animator component and the "AnimationClip" and "AnimatorController" loaders
// (JSON files under the asset root; the ".json" extension may be left out). Clips of model
// files are "models/walker.glb#Walk" (see Resources::registerContainer).
void registerAnimTypes();

}  // namespace eng
