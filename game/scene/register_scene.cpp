#include "game/scene/register_scene.h"

#include "engine/core/type_info.h"
#include "game/scene/ko_scene_controller.h"

namespace game {

void registerSceneTypes() {
  eng::ComponentRegistry::add<KoSceneController>();
}

}  // namespace game
