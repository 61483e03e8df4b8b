#include "game/bus/register_bus.h"

#include "engine/core/type_info.h"
#include "game/bus/bus_doors.h"
#include "game/bus/passenger_walk.h"
#include "game/bus/stop_passengers.h"

namespace game {

void registerBusTypes() {
  using eng::ComponentRegistry;
  ComponentRegistry::add<DestroyPedParado>();
  ComponentRegistry::add<AtivarPassageiro>();
  ComponentRegistry::add<Passageiro>();
  ComponentRegistry::add<DestroyPed>();
  ComponentRegistry::add<PassageiroSentado>();
  ComponentRegistry::add<AnimacaoPorta>();
  ComponentRegistry::add<AnimacaoBag>();
  ComponentRegistry::add<Elevador>();
  ComponentRegistry::add<AnimWipers>();
}

}  // namespace game
