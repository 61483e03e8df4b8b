/*
 * Adds the six offroad component types to the engine's component registry in a single call; a
 * further component type of this kind needs its own line in the function.
 */
#include "game/offroad/register_offroad.h"

#include "engine/core/type_info.h"
#include "game/offroad/input_system.h"
#include "game/offroad/trailer.h"
#include "game/offroad/truck_audio.h"
#include "game/offroad/truck_chase_camera.h"
#include "game/offroad/truck_controller.h"
#include "game/offroad/truck_input.h"

namespace game {

void registerOffroadTypes() {
  eng::ComponentRegistry::add<TruckController>();
  eng::ComponentRegistry::add<TruckAudio>();
  eng::ComponentRegistry::add<TruckInput>();
  eng::ComponentRegistry::add<Trailer>();
  eng::ComponentRegistry::add<TruckChaseCamera>();
  eng::ComponentRegistry::add<InputSystem>();
}

}  // namespace game
