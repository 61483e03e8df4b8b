// The vehicle side of the registry kept by the scene controller.
#include "game/vehicle/scene_link.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game::scene_link {

// Finds or creates the scene controller and keeps its vehicle list and current index in step as
// vehicles come and go. The functions hold no state of their own; what they change lives in the
// controller passed in. addVehicle skips an object already listed, so removeVehicle needs to erase
// only one entry.
KoSceneController* findController(eng::Scene& scene) {
  return scene.findObjectOfType<KoSceneController>();
}

KoSceneController* createFromTemplate(const eng::Template& controllerTemplate) {
  eng::GameObject* object = eng::instantiate(controllerTemplate);
  if (!object) return nullptr;
  object->setName("MainControl");
  KoSceneController* controller = object->getComponentInChildren<KoSceneController>(true);
  if (!controller)
    eng::Log::warning("The scene controller template '" + controllerTemplate.path() +
                      "' carries no KoSceneController.");
  return controller;
}

void addVehicle(KoSceneController& controller, eng::GameObject* vehicle) {
  for (const auto& entry : controller.vehicles)
    if (entry.get() == vehicle) return;
  controller.vehicles.emplace_back(vehicle);
}

void removeVehicle(KoSceneController& controller, eng::GameObject* vehicle) {
  int index = -1;
  for (int i = static_cast<int>(controller.vehicles.size()) - 1; i >= 0; --i) {
    if (controller.vehicles[static_cast<size_t>(i)].get() == vehicle) {
      index = i;
      break;
    }
  }
  // A vehicle that never registered changes nothing.
  if (index < 0) return;
  // Later entries move down one place on erase, so the index moves with them: removing entry 1
  // while 3 is current gives 2, the same vehicle. Removing the current entry selects the one
  // before it, or stays at 0.
  if (controller.currentVehicle >= index)
    controller.currentVehicle = std::clamp(controller.currentVehicle - 1, 0, 9999);
  controller.vehicles.erase(controller.vehicles.begin() + index);
}

bool isCurrentVehicle(const KoSceneController& controller, const KoVehicleController* vehicle) {
  // Without the null test, a null vehicle would match an unset vehicleCode.
  return vehicle != nullptr && controller.vehicleCode.get() == vehicle;
}

bool keyboardControls(const KoSceneController* controller) {
  return controller == nullptr || controller->selectControls == KoSceneController::windows;
}

}  // namespace game::scene_link
