// Registration of every component type (see header).
#include "tests/support/game_types.h"

#include <string>

#include "engine/app/register_app.h"
#include "engine/core/core.h"
#include "engine/core/resources.h"
#include "game/bus/register_bus.h"
#include "game/driverview/register_driverview.h"
#include "game/economy/register_economy.h"
#include "game/enginesound/register_enginesound.h"
#include "game/flow/register_flow.h"
#include "game/navigation/register_navigation.h"
#include "game/offroad/register_offroad.h"
#include "game/player/register_player.h"
#include "game/scene/register_scene.h"
#include "game/settings/register_settings.h"
#include "game/traffic/register_traffic.h"
#include "game/traffic/traffic_engine_sound.h"
#include "game/vehicle/register_vehicle.h"

namespace support {

// Runs the engine's and then the game's registration functions once per process and points the
// resource system at the repository's assets on each call.
void registerGameTypes() {
  static bool done = false;
  // The static flag outlives the call, so a second fixture in the same process skips the whole
  // list.
  if (!done) {
    done = true;
    eng::registerCoreTypes();
    eng::registerEngineTypes();
    game::registerVehicleTypes();
    game::registerEngineSoundTypes();
    game::registerSceneTypes();
    game::registerPlayerTypes();
    game::registerDriverViewTypes();
    game::registerTrafficTypes();
    game::registerTrafficSoundTypes();
    game::registerNavigationTypes();
    game::registerFlowTypes();
    game::registerEconomyTypes();
    game::registerBusTypes();
    game::registerSettingsTypes();
    game::registerOffroadTypes();
  }
  // Outside the guard, so each call sets the root again even if it was changed in between. The
  // std::string wrapper makes + join text: a source directory of /src gives /src/assets.
  eng::Resources::setAssetRoot(std::string(BUS_SOURCE_DIR) + "/assets");
}

}  // namespace support
