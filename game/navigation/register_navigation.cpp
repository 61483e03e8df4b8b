/*
 * Adds the waypoint, guidance, route drawing and helper components to the engine's component
 * registry in one call. A new navigation component needs its own line here before scene files can
 * name it.
 */
#include "game/navigation/register_navigation.h"

#include "engine/core/type_info.h"
#include "game/navigation/gps.h"
#include "game/navigation/gps_helpers.h"
#include "game/navigation/point_edit.h"
#include "game/navigation/route_drawer.h"

namespace game {

void registerNavigationTypes() {
  eng::ComponentRegistry::add<PointEdit>();
  eng::ComponentRegistry::add<GPS>();
  eng::ComponentRegistry::add<RouteDrawer>();
  eng::ComponentRegistry::add<AtivarGPS>();
  eng::ComponentRegistry::add<ExemploGPS>();
  eng::ComponentRegistry::add<BillBoardIcones>();
  eng::ComponentRegistry::add<FloatingOrigin>();
}

}  // namespace game
