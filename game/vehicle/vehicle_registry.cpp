// Finding or creating the scene's vehicle registry.
#include "game/vehicle/vehicle_registry.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"

namespace game {

VehicleRegistry* VehicleRegistry::find(eng::Scene& scene) {
  return scene.findObjectOfType<VehicleRegistry>();
}

// The copy's root takes the name, while the registry may sit on one of its children. Both failures
// return null, but only a template without a registry logs a warning, so callers must check the
// result.
VehicleRegistry* VehicleRegistry::createFromTemplate(const eng::Template& controllerTemplate) {
  eng::GameObject* object = eng::instantiate(controllerTemplate);
  if (!object) return nullptr;
  object->setName("MainControl");
  VehicleRegistry* registry = object->getComponentInChildren<VehicleRegistry>(true);
  if (!registry)
    eng::Log::warning("The scene controller template '" + controllerTemplate.path() +
                      "' carries no KoSceneController.");
  return registry;
}

}  // namespace game
