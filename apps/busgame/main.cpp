// The bus game: the engine's main loop with the game's component types, the driven vehicle's
// telemetry columns and the demo drive's report.
#include "apps/busgame/drive_report.h"
#include "apps/busgame/driven_vehicle.h"
#include "engine/app/app.h"
#include "engine/app/telemetry.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/flow/register_flow.h"
#include "game/navigation/register_navigation.h"
#include "game/player/player_telemetry.h"
#include "game/player/register_player.h"
#include "game/scene/register_scene.h"
#include "game/traffic/register_traffic.h"
#include "game/vehicle/register_vehicle.h"
#include "game/vehicle/vehicle_telemetry.h"

int main(int argc, char** argv) {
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
    game::registerSceneTypes();
    game::registerPlayerTypes();
    game::registerTrafficTypes();
    game::registerNavigationTypes();
    game::registerFlowTypes();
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
  return eng::runApplication(argc, argv, hooks);
}
