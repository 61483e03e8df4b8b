#pragma once
// Registers the vehicle component types with the engine, so scene files can name them.
namespace game {

void registerVehicleTypes();

}  // namespace game
