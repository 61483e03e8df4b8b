#pragma once

namespace game {

// Registers the driver-view components (chase and cab cameras, seat and mirror adjustment,
// rear-view mirrors).
void registerDriverViewTypes();

}  // namespace game
