#include "game/flow/register_flow.h"

#include "engine/core/type_info.h"
#include "game/flow/menu.h"
#include "game/flow/scene_loader_screen.h"
#include "game/flow/spawn_choice.h"

namespace game {

void registerFlowTypes() {
  eng::ComponentRegistry::add<EscolhaDeSpawn>();
  eng::ComponentRegistry::add<Teleporte>();
  eng::ComponentRegistry::add<Reposicionar>();
  eng::ComponentRegistry::add<ResetTemplate>();
  eng::ComponentRegistry::add<MENU>();
  eng::ComponentRegistry::add<Menu>();
  eng::ComponentRegistry::add<LOAD>();
  eng::ComponentRegistry::add<LOAD2>();
  eng::ComponentRegistry::add<LOAD3>();
  eng::ComponentRegistry::add<LOAD4>();
  eng::ComponentRegistry::add<TransitionImage>();
}

}  // namespace game
