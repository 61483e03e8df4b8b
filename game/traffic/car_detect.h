#pragma once
// Marks a collider of an AI traffic vehicle, so that other traffic vehicles' sensors know
// whose it is (and on which path it drives).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class AICarController;

class CarDetect : public eng::Component {
  ENG_COMPONENT(CarDetect, eng::Component)

 public:
  eng::Handle<AICarController> car;  // the vehicle that owns this collider

  void visit(eng::FieldVisitor& v) override { eng::field(v, "car", car); }
};

}  // namespace game
