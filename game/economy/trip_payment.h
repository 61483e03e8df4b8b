#pragma once
// A trip-payment point (`PontoViagem`): a volume at a stop or a trip's end that pays `valor`
// when the player's bus (a collider tagged `Tag`) arrives, once per visit, and no more than
// once every `intervalo` seconds of game time (a bus that backs out and in is not paid twice).
#include <string>

#include "engine/core/component.h"
#include "game/economy/vehicle_occupancy.h"

namespace game {

class PontoViagem : public eng::Component {
  ENG_COMPONENT(PontoViagem, eng::Component)

 public:
  int valor = 430;
  std::string Tag = "Player";
  float intervalo = 60;  // s

  void visit(eng::FieldVisitor& v) override;
  void awake() override;
  void onTriggerEnter(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;

 private:
  VehicleOccupancy occupancy_;
  double lastPaid_ = -1e9;
};

}  // namespace game
