#pragma once
// The player's input for the truck tagged "Player": each frame the steering axis and the
// on-screen pedals go to the truck through Move(), then its keyboard step. Holding space is
// the brake: the rear lights come on (and the rear-light material glows) while it is held.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace eng {
class AudioSource;
class GameObject;
}  // namespace eng

namespace game {

class TruckController;

class TruckInput : public eng::Component {
  ENG_COMPONENT(TruckInput, eng::Component)

 public:
  static constexpr float kBrakeGlow = 0.1f;  // "_Intensity" of the rear-light material braking

  eng::Handle<TruckController> truckController;
  float SteerInput = 0, ThrottleInput = 0, BrakeInput = 0;
  bool started = false;
  eng::Handle<eng::GameObject> helperArrow;
  eng::Handle<eng::AudioSource> reverseAlarm;
  bool ReverseGear = false;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void start() override;
  void update() override;

  void Brake();
  void BrakeRelease();

 private:
  eng::Sequence findTruck();
  void setBrakeLights(float lightIntensity, float glow);
};

}  // namespace game
