#pragma once
// Switches a vehicle between its exterior and interior engine-sound sets: the interior set
// plays while the vehicle's first-person camera ("Cameras/Camera Primeira Pessoa" under the
// vehicle) is active, the exterior one otherwise (also when the vehicle has no such camera).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class KoVehicleController;

class KoV_Camera_DGN : public eng::Component {
  ENG_COMPONENT(KoV_Camera_DGN, eng::Component)

 public:
  eng::Handle<eng::GameObject> exterior;  // the exterior engine-sound set
  eng::Handle<eng::GameObject> interior;  // the interior set
  eng::Handle<eng::GameObject> car;       // the root object
  eng::Handle<eng::GameObject> interiorCamera;
  eng::Handle<KoVehicleController> kov;

  void visit(eng::FieldVisitor& v) override;
  void awake() override;
  void update() override;
};

}  // namespace game
