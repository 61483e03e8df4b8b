/*
 * Gathers the economy's component headers and hands their classes to the engine's
 * ComponentRegistry in a single function. It only adds types: no component is created and no state
 * is kept here. Because files refer to the types by name, the function has to run before a scene
 * that uses them is loaded. A new component needs both its include and a line in the function,
 * while plain helpers such as MoneyLedger have no place in it.
 */
#include "game/economy/register_economy.h"

#include "engine/core/type_info.h"
#include "game/economy/barrier_gate.h"
#include "game/economy/chosen_bus.h"
#include "game/economy/collision_penalty.h"
#include "game/economy/fuel.h"
#include "game/economy/game_data.h"
#include "game/economy/garage.h"
#include "game/economy/money_display.h"
#include "game/economy/prize_wheel.h"
#include "game/economy/speed_camera.h"
#include "game/economy/trip_payment.h"
#include "game/economy/workshop.h"

namespace game {

void registerEconomyTypes() {
  using eng::ComponentRegistry;
  ComponentRegistry::add<DataGame>();
  ComponentRegistry::add<DATA>();
  ComponentRegistry::add<Dinheiro>();
  ComponentRegistry::add<Radar2>();
  ComponentRegistry::add<Codigo>();
  ComponentRegistry::add<DescontaColisao>();
  // This overload takes a type description supplied by the class itself, in addition to the plain
  // registration above.
  ComponentRegistry::add(DescontaColisao::sceneType());
  ComponentRegistry::add<MepPedagio>();
  ComponentRegistry::add<MepPedagioEntrada>();
  ComponentRegistry::add<MepPedagioSaida>();
  ComponentRegistry::add<Garagem>();
  ComponentRegistry::add<GaragemAbre>();
  ComponentRegistry::add<GaragemFecha>();
  ComponentRegistry::add<GasStation>();
  ComponentRegistry::add<UI_Elements>();
  ComponentRegistry::add<GasolinaKo>();
  ComponentRegistry::add<SistemaDeGasolinaESono>();
  ComponentRegistry::add<SelectionCar>();
  ComponentRegistry::add<SuspAr>();
  ComponentRegistry::add<SuspensionVehicle>();
  ComponentRegistry::add<SuspOficina>();
  ComponentRegistry::add<RodasExtras>();
  ComponentRegistry::add<ConfigLuzes>();
  ComponentRegistry::add<AplicarOficina>();
  ComponentRegistry::add<Roleta>();
  ComponentRegistry::add<PontoViagem>();
  ComponentRegistry::add<OnibusEscolhido>();
}

}  // namespace game
