#include "game/flow/register_flow.h"

#include "engine/core/type_info.h"
#include "game/flow/spawn_choice.h"

namespace game {

void registerFlowTypes() {
  eng::ComponentRegistry::add<EscolhaDeSpawn>();
  eng::ComponentRegistry::add<Teleporte>();
  eng::ComponentRegistry::add<Reposicionar>();
  eng::ComponentRegistry::add<ResetTemplate>();
}

}  // namespace game
