#pragma once

namespace eng {

// Registers the SkinnedMeshRenderer component, the "Model" resource loader (.gltf and .glb
// files under the asset root; the clips of a loaded model become "AnimationClip" resources
// named "<model path>#<clip name>") and the scene files' "model" key.
void registerModelTypes();

}  // namespace eng
