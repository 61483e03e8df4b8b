/*
 * Looks up the vehicle's first-person camera once at awake, then compares its state with both
 * sound sets each frame and switches only a set that differs.
 */
#include "game/enginesound/ko_v_camera_dgn.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

void KoV_Camera_DGN::visit(eng::FieldVisitor& v) {
  eng::field(v, "exterior", exterior);
  eng::field(v, "interior", interior);
}

void KoV_Camera_DGN::awake() {
  car = gameObject()->root();
  eng::GameObject* root = car.get();
  interiorCamera = root ? root->find("Cameras/Camera Primeira Pessoa") : nullptr;
  kov = root ? root->getComponent<KoVehicleController>() : nullptr;
}

void KoV_Camera_DGN::update() {
  eng::GameObject* camera = interiorCamera.get();
  // Tests the whole hierarchy, so a camera under an inactive parent counts as outside.
  const bool inside = camera && camera->activeInHierarchy();
  if (eng::GameObject* e = exterior.get(); e && e->activeSelf() == inside) e->setActive(!inside);
  if (eng::GameObject* i = interior.get(); i && i->activeSelf() != inside) i->setActive(inside);
}

}  // namespace game
