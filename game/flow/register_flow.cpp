/*
 * Hands the engine's component registry the flow component types, one template call for each. The
 * function keeps no state of its own and creates no component; it only makes the types known.
 * Since scene and template files refer to components by type, it has to run before such a file is
 * loaded.
 */
#include "game/flow/register_flow.h"

#include "engine/core/type_info.h"
#include "game/flow/application_utilities.h"
#include "game/flow/lights_sounds.h"
#include "game/flow/menu.h"
#include "game/flow/scene_loader_screen.h"
#include "game/flow/scene_spawners.h"
#include "game/flow/show_hide.h"
#include "game/flow/spawn_choice.h"
#include "game/flow/trailer_coupling.h"

namespace game {

// A new flow component needs its own line here as well as its class. The calls do not use each
// other's results.
void registerFlowTypes() {
  eng::ComponentRegistry::add<EscolhaDeSpawn>();
  eng::ComponentRegistry::add<Teleporte>();
  eng::ComponentRegistry::add<Reposicionar>();
  eng::ComponentRegistry::add<ResetTemplate>();
  // MENU and Menu are two separate types whose names differ only in case, so both lines are
  // needed.
  eng::ComponentRegistry::add<MENU>();
  eng::ComponentRegistry::add<Menu>();
  eng::ComponentRegistry::add<LOAD>();
  // Deriving from LOAD does not register a subclass; each loader name needs its own call.
  eng::ComponentRegistry::add<LOAD2>();
  eng::ComponentRegistry::add<LOAD3>();
  eng::ComponentRegistry::add<LOAD4>();
  eng::ComponentRegistry::add<TransitionImage>();
  eng::ComponentRegistry::add<Instancia>();
  eng::ComponentRegistry::add<Instanciador>();
  eng::ComponentRegistry::add<Criar>();
  eng::ComponentRegistry::add<CameraFix>();
  eng::ComponentRegistry::add<Rotacao>();
  eng::ComponentRegistry::add<MoveButton>();
  eng::ComponentRegistry::add<Acidente>();
  eng::ComponentRegistry::add<CarroAcidente>();
  eng::ComponentRegistry::add<RandomTest>();
  eng::ComponentRegistry::add<Aleatorio>();
  eng::ComponentRegistry::add<ActiveObjects>();
  eng::ComponentRegistry::add<DesativaSeg>();
  eng::ComponentRegistry::add<Ativar>();
  eng::ComponentRegistry::add<Exemplo>();
  // ExemploO inherits the behaviour of Exemplo and changes only the key, yet is registered
  // separately.
  eng::ComponentRegistry::add<ExemploO>();
  eng::ComponentRegistry::add<MG_Sujeira>();
  eng::ComponentRegistry::add<EnableCanvas>();
  eng::ComponentRegistry::add<Mensagem>();
  eng::ComponentRegistry::add<Imagem>();
  eng::ComponentRegistry::add<dontCache>();
  eng::ComponentRegistry::add<BuzinaSound>();
  eng::ComponentRegistry::add<AudioPlay>();
  eng::ComponentRegistry::add<carlights>();
  eng::ComponentRegistry::add<ApllicationSet>();
  eng::ComponentRegistry::add<GarbageCollect>();
  eng::ComponentRegistry::add<FecharJogo>();
  eng::ComponentRegistry::add<QuitAPP>();
  eng::ComponentRegistry::add<Close>();
  eng::ComponentRegistry::add<OpenUrl>();
  eng::ComponentRegistry::add<ButtonController>();
  eng::ComponentRegistry::add<NewBehaviourScript>();
}

}  // namespace game
