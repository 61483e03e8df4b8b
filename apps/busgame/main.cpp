// The bus game: the engine's main loop with the game's component types, the driven vehicle's
// telemetry columns and the demo drive's report.
#include <cstring>
#include <vector>

#include "apps/busgame/drive_report.h"
#include "apps/busgame/driven_vehicle.h"
#include "engine/app/app.h"
#include "engine/app/telemetry.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/bus/register_bus.h"
#include "game/driverview/register_driverview.h"
#include "game/economy/economy_options.h"
#include "game/economy/register_economy.h"
#include "game/enginesound/register_enginesound.h"
#include "game/flow/register_flow.h"
#include "game/navigation/register_navigation.h"
#include "game/offroad/register_offroad.h"
#include "game/player/player_telemetry.h"
#include "game/player/register_player.h"
#include "game/scene/register_scene.h"
#include "game/settings/register_settings.h"
#include "game/traffic/register_traffic.h"
#include "game/traffic/traffic_engine_sound.h"
#include "game/vehicle/register_vehicle.h"
#include "game/vehicle/vehicle_telemetry.h"

// Takes the game's own launcher flags out of the arguments before the engine reads them.
// --money-keys: the development money keys of the money display (on anyway in debug builds).
static std::vector<char*> gameArguments(int argc, char** argv) {
  std::vector<char*> rest;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--money-keys") == 0)
      game::EconomyOptions::moneyKeys = true;
    else
      rest.push_back(argv[i]);
  }
  rest.push_back(nullptr);
  return rest;
}

int main(int argc, char** argv) {
  std::vector<char*> args = gameArguments(argc, argv);
  game::DriveReport report;
  eng::AppHooks hooks;
  // A player starts at the title menu; headless runs (tests, benchmarks) go straight to the town.
  hooks.defaultScene = "Menu";
  hooks.headlessScene = "CENA1";
  hooks.demoScene = "CENA1";
  hooks.demoInputFile = "input/demo_drive.json";
  hooks.demoSeconds = 19;  // the timeline ends with the hand brake at 17 s
  hooks.registerTypes = [] {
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
  };
  // Every column of a row asks for the vehicle: it is found once and kept.
  game::DrivenVehicle driven;
  game::PlayerTelemetry player;
  hooks.telemetryColumns = [&driven, &player](eng::TelemetryWriter& writer, eng::Scene&) {
    game::addVehicleTelemetryColumns(writer, [&driven] {
      eng::Scene* scene = eng::Engine::instance().activeScene();
      return scene ? driven.get(*scene) : nullptr;
    });
    game::addPlayerTelemetryColumns(writer, player,
                                    [] { return eng::Engine::instance().activeScene(); });
  };
  hooks.afterFixedStep = [&report](eng::Scene& scene) {
    report.step(scene, eng::Time::fixedDeltaTime());
  };
  hooks.report = [&report](eng::Scene&) { return report.text(); };
  return eng::runApplication(static_cast<int>(args.size()) - 1, args.data(), hooks);
}
