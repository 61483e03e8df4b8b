/*
 * Registers the core's resource loaders and passes destroy requests to the scene that holds the
 * object.
 */
#include "engine/core/core.h"

namespace eng {

void registerCoreTypes() {
  SceneLoader::registerResourceLoaders();
}

void destroy(Object* object, float delay) {
  if (!object) return;
  Scene* scene = nullptr;
  if (auto* go = dynamic_cast<GameObject*>(object))
    scene = go->scene();
  else if (auto* c = dynamic_cast<Component*>(object))
    scene = c->gameObject()->scene();
  // Objects without a scene go to the active one; with neither, nothing happens.
  if (!scene && Engine::hasInstance()) scene = Engine::instance().activeScene();
  if (scene) scene->destroy(object, delay);
}

}  // namespace eng
