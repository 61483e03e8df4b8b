#pragma once
// Registers the GPS components so scene and template files can name them.
namespace game {

void registerNavigationTypes();

}  // namespace game
