#pragma once
// A reference AI driver: steers the vehicle on its object toward a moving target and holds a
// cruising speed, through the vehicle's AI inputs (_AISettings).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class KoVehicleController;

class KoAIFollowTargetExample : public eng::Component {
  ENG_COMPONENT(KoAIFollowTargetExample, eng::Component)

 public:
  eng::Handle<eng::GameObject> _target;  // what to drive towards; none: the AI stands down
  float vehicleSpeedKMh = 38;            // cruising speed, km/h (10..420)
  eng::Handle<KoVehicleController> _AILogicComponent;  // the vehicle, found on the first frame
  float logicAiVerticalInput = 0;                      // throttle being built up, -1..1
  float vehicleCurrentSpeed = 0;                       // km/h
  float speedToFollow = 0;                             // km/h

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;
};

}  // namespace game
