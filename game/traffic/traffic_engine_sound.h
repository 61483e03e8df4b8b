#pragma once
// Drives an AI vehicle's layered engine-sound mixer from what the vehicle does: an engine
// speed from its road speed through a few virtual gears (AI vehicles have no gearbox), the
// accelerator while its motor pulls, reversing while it backs off. It sits on the mixer's
// object under the vehicle and writes the mixer's inputs each frame.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class AICarController;
class SomMotorNovo;

class TrafficEngineSound : public eng::Component {
  ENG_COMPONENT(TrafficEngineSound, eng::Component)

 public:
  eng::Handle<AICarController> car;  // the vehicle (found above when unset)
  eng::Handle<SomMotorNovo> mixer;   // the mixer (found on this object when unset)
  float idleRPM = 800;               // rpm at standstill
  float shiftRPM = 4500;             // rpm at which a virtual gear ends
  float gearSpanKmh = 25;            // km/h covered by each virtual gear
  int gears = 5;

  void visit(eng::FieldVisitor& v) override;
  void awake() override;
  void update() override;

  // The engine speed the vehicle's road speed stands for.
  float engineRPM(float speedKmh) const;
};

// The AI engine-sound driver (it needs the mixer's library besides traffic).
void registerTrafficSoundTypes();

}  // namespace game
