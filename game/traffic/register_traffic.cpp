/*
 * Adds ten component types, from paths and lights to vehicles, spawners and a camera, to the
 * engine's component registry. The calls pass types alone, with no objects or state.
 */
#include "game/traffic/register_traffic.h"

#include "engine/core/type_info.h"
#include "game/traffic/ai_car_controller.h"
#include "game/traffic/car_detect.h"
#include "game/traffic/options.h"
#include "game/traffic/spawn_cars.h"
#include "game/traffic/trx_path.h"
#include "game/traffic/trx_path_crossing.h"
#include "game/traffic/trx_path_point.h"
#include "game/traffic/trx_simple_camera.h"
#include "game/traffic/trx_traffic_light_control.h"
#include "game/traffic/trx_traffic_lights.h"

namespace game {

void registerTrafficTypes() {
  eng::ComponentRegistry::add<TRX_Path>();
  eng::ComponentRegistry::add<TRX_PathPoint>();
  eng::ComponentRegistry::add<TRX_PathCrossing>();
  eng::ComponentRegistry::add<TRX_TrafficLights>();
  eng::ComponentRegistry::add<TRX_TrafficLightControl>();
  // A new traffic component needs its include above and its own add call in this list.
  eng::ComponentRegistry::add<AICarController>();
  eng::ComponentRegistry::add<CarDetect>();
  eng::ComponentRegistry::add<SpawnCars>();
  eng::ComponentRegistry::add<Options>();
  eng::ComponentRegistry::add<TRX_SimpleCamera>();
}

}  // namespace game
