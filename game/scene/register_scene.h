#pragma once
// Registers the scene-control components (KoSceneController) so scene and template files can
// name them. Call once at start-up, after the engine modules' registration.
namespace game {

void registerSceneTypes();

}  // namespace game
