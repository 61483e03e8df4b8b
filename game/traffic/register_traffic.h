#pragma once
// Registers the traffic component types with the engine, so scene files can name them.
namespace game {

void registerTrafficTypes();

}  // namespace game
