/*
 * Adds the player's controller, behaviour and camera classes to the engine's component registry in
 * one call; a further component type needs its own line here.
 */
#include "game/player/register_player.h"

#include "engine/core/type_info.h"
#include "game/player/basic_behaviour_mobile.h"
#include "game/player/ko_rigidbody_controller.h"
#include "game/player/move_behaviour.h"
#include "game/player/third_person_orbit_cam.h"

namespace game {

void registerPlayerTypes() {
  eng::ComponentRegistry::add<KoRigidbodyController>();
  eng::ComponentRegistry::add<BasicBehaviourMobile>();
  eng::ComponentRegistry::add<MoveBehaviour>();
  eng::ComponentRegistry::add<AimBehaviourBasicMobile>();
  eng::ComponentRegistry::add<ThirdPersonOrbitCam>();
}

}  // namespace game
