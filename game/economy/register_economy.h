#pragma once
// Registers the economy's components so scene and template files can name them.
namespace game {

void registerEconomyTypes();

}  // namespace game
