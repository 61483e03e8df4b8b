/*
 * Adds the scene controller, its touch widgets, the menu companions and the example-scene helpers
 * to the engine's component registry. The add calls do not use each other's results, and a type
 * left out is not registered by this call.
 */
#include "game/scene/register_scene.h"

#include "engine/core/type_info.h"
#include "game/scene/example_scene.h"
#include "game/scene/joystick.h"
#include "game/scene/ko_button.h"
#include "game/scene/ko_scene_controller.h"
#include "game/scene/touch_companions.h"

namespace game {

void registerSceneTypes() {
  eng::ComponentRegistry::add<KoSceneController>();
  eng::ComponentRegistry::add<KoButton>();
  eng::ComponentRegistry::add<Joystick>();
  eng::ComponentRegistry::add<TipoInput>();
  eng::ComponentRegistry::add<SensibilidadeC>();
  eng::ComponentRegistry::add<Acelerometro>();
  eng::ComponentRegistry::add<ControlTypeChoice>();
  eng::ComponentRegistry::add<ExampleScene>();
  eng::ComponentRegistry::add<UI_ChangeVehiclesKoVS>();
  eng::ComponentRegistry::add<SimpleLookAt>();
}

}  // namespace game
