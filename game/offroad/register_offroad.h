#pragma once
// Registers the offroad folder's component types (the truck kit).
namespace game {
void registerOffroadTypes();
}  // namespace game
