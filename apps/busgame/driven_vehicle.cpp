/*
 * Finds the vehicle in the player state and keeps it between calls. get() returns the kept one
 * while stillValid() agrees; otherwise it records the scene, its structure version and the
 * controller, then searches anew, and the next call is judged against those records.
 */
#include "apps/busgame/driven_vehicle.h"

#include <vector>

#include "engine/core/scene.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

KoVehicleController* drivenVehicle(eng::Scene& scene) {
  if (auto* controller = scene.findObjectOfType<KoSceneController>())
    if (KoVehicleController* v = controller->vehicleCode.get())
      if (v->_vehicleState == KoVehicleController::isPlayer) return v;
  // Reached without a controller, or when its vehicle is missing or not the player's.
  std::vector<KoVehicleController*> all;
  scene.findObjectsOfType(all);
  for (KoVehicleController* v : all)
    if (v->_vehicleState == KoVehicleController::isPlayer) return v;
  return nullptr;
}

bool DrivenVehicle::stillValid(const eng::Scene& scene, KoVehicleController* v) const {
  if (scene_ != &scene || structure_ != scene.structureVersion()) return false;
  if (v->_vehicleState != KoVehicleController::isPlayer || v->isMarkedForDestroy()) return false;
  // The controller's vehicle comes first: it may have switched to another one.
  const KoSceneController* controller = controller_.get();
  if (controller && !controller->isMarkedForDestroy()) {
    const KoVehicleController* named = controller->vehicleCode.get();
    // A named vehicle outside the player state does not displace v, since drivenVehicle() would
    // pass over it too.
    if (named != v && named && named->_vehicleState == KoVehicleController::isPlayer) return false;
  }
  return true;
}

KoVehicleController* DrivenVehicle::get(eng::Scene& scene) {
  // Without a driven vehicle every call searches: a vehicle may become the player's at any time.
  KoVehicleController* v = vehicle_.get();
  if (v && stillValid(scene, v)) return v;
  scene_ = &scene;
  structure_ = scene.structureVersion();
  // Kept so that stillValid() can read the controller's vehicle without a scene search.
  controller_ = scene.findObjectOfType<KoSceneController>();
  v = drivenVehicle(scene);
  vehicle_ = v;
  return v;
}

}  // namespace game
