#pragma once

namespace eng {

// Registers the Animator component and the "AnimationClip" and "AnimatorController" loaders
// (JSON files under the asset root; the ".json" extension may be left out). A clip path with
// a '#' names a clip inside a model file: "models/walker.glb#Walk".
void registerAnimTypes();

}  // namespace eng
