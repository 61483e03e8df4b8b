/*
 * Hands the component classes of passengers, stops, doors, cab controls and the destination sign
 * to the engine's ComponentRegistry in one function. Each call passes only a type, so no component
 * object is made here.
 */
#include "game/bus/register_bus.h"

#include "engine/core/type_info.h"
#include "game/bus/boarding_wait.h"
#include "game/bus/building_doors.h"
#include "game/bus/bus_doors.h"
#include "game/bus/cab_controls.h"
#include "game/bus/passenger_walk.h"
#include "game/bus/route_sign.h"
#include "game/bus/stop_passengers.h"

namespace game {

void registerBusTypes() {
  using eng::ComponentRegistry;
  // add takes the class as a template argument, so a component added to this list also needs the
  // header that defines it included above.
  ComponentRegistry::add<DestroyPedParado>();
  ComponentRegistry::add<AtivarPassageiro>();
  ComponentRegistry::add<Passageiro>();
  ComponentRegistry::add<DestroyPed>();
  ComponentRegistry::add<PassageiroSentado>();
  ComponentRegistry::add<BoardingWait>();
  ComponentRegistry::add<AnimacaoPorta>();
  ComponentRegistry::add<AnimacaoBag>();
  ComponentRegistry::add<Elevador>();
  ComponentRegistry::add<AnimWipers>();
  ComponentRegistry::add<doorControl>();
  ComponentRegistry::add<openDoors>();
  ComponentRegistry::add<PortaAuto>();
  ComponentRegistry::add<PortaSimples>();
  ComponentRegistry::add<TrocaItinerario>();
  ComponentRegistry::add<TrocaTexto>();
  ComponentRegistry::add<BotaoLinha>();
  ComponentRegistry::add<OffCanvas>();
  ComponentRegistry::add<OffCanvasBusao>();
  ComponentRegistry::add<Luzes>();
  ComponentRegistry::add<Sons>();
}

}  // namespace game
