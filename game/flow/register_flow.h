#pragma once
// Registers the game-flow components so scene and template files can name them.
namespace game {

void registerFlowTypes();

}  // namespace game
