#pragma once
// The collision penalty (`DescontaColisão`): a trigger volume around the bus that takes 100
// each time a traffic vehicle (an object tagged "Traffic") comes into it; staying in contact
// costs nothing more, and a car built of several colliders costs once.
#include "engine/core/component.h"
#include "game/economy/vehicle_occupancy.h"

namespace game {

class DescontaColisao : public eng::Component {
  ENG_COMPONENT(DescontaColisao, eng::Component)

 public:
  static constexpr int kCharge = 100;
  // The name the scenes use.
  static const eng::TypeInfo& sceneType();

  eng::Handle<eng::GameObject> Onibus;  // the bus; for the scenes, not read

  void visit(eng::FieldVisitor& v) override;
  void onTriggerEnter(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;

 private:
  VehicleOccupancy occupancy_;
};

}  // namespace game
