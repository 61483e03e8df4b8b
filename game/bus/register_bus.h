#pragma once
// Registers the bus service's components so scene and template files can name them.
namespace game {

void registerBusTypes();

}  // namespace game
