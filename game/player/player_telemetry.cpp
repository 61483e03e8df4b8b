/*
 * Reads the player's mode and position from the live scene whenever a column is asked for. Both
 * mode() and value() go through controller(), which caches the scene controller, and then follow
 * its handles; a missing object gives None or 0.
 */
#include "game/player/player_telemetry.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

const std::vector<std::string>& PlayerTelemetry::columnNames() {
  static const std::vector<std::string> names = {"playerMode", "px", "py", "pz"};
  return names;
}

KoSceneController* PlayerTelemetry::controller(eng::Scene* scene) {
  if (!scene) return nullptr;
  // An empty handle also triggers the search, so a scene without a controller is searched on each
  // call.
  if (scene != scene_ || scene->structureVersion() != structure_ || !controller_) {
    scene_ = scene;
    structure_ = scene->structureVersion();
    controller_ = scene->findObjectOfType<KoSceneController>();
  }
  return controller_.get();
}

PlayerMode PlayerTelemetry::mode(eng::Scene* scene) {
  const KoSceneController* control = controller(scene);
  if (!control) return PlayerMode::None;
  const KoVehicleController* driven = control->vehicleCode.get();
  // Tested first, so a driven vehicle wins even if the player object is still active.
  if (driven && driven->_vehicleState == KoVehicleController::isPlayer) return PlayerMode::Driving;
  const eng::GameObject* player = control->player.get();
  if (player && player->activeInHierarchy()) return PlayerMode::Walking;
  return PlayerMode::None;
}

double PlayerTelemetry::value(eng::Scene* scene, size_t column) {
  if (column == 0) return static_cast<double>(mode(scene));
  const KoSceneController* control = controller(scene);
  const eng::GameObject* player = control ? control->player.get() : nullptr;
  if (!player || column > 3) return 0;
  const eng::Vec3 p = player->transform().position();
  return column == 1 ? p.x : column == 2 ? p.y : p.z;
}

}  // namespace game
