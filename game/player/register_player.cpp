#include "game/player/register_player.h"

#include "engine/core/type_info.h"
#include "game/player/ko_rigidbody_controller.h"

namespace game {

void registerPlayerTypes() {
  eng::ComponentRegistry::add<KoRigidbodyController>();
}

}  // namespace game
