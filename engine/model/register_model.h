#pragma once

namespace eng {

// Registers the SkinnedMeshRenderer component, the "Model" resource loader (.gltf and .glb
// files under the asset root) with the parts of a model as resources of their own kinds,
// "<model path>#<name>": meshes ("Mesh"), materials ("Material"), textures ("Texture") and
// clips ("AnimationClip"), and the scene files' "model" key.
void registerModelTypes();

}  // namespace eng
