#pragma once

namespace game {

// Registers the on-foot player's component types.
void registerPlayerTypes();

}  // namespace game
