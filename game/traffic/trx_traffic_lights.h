#pragma once
// One signal head. While red it enables its trigger box across the lane at the stop line;
// the AI cars' forward rays see the box and brake in front of it. While green the box is off
// and the rays see nothing. There is no message from a light to a car.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Collider;
class GameObject;
}  // namespace eng

namespace game {

class TRX_Path;

class TRX_TrafficLights : public eng::Component {
  ENG_COMPONENT(TRX_TrafficLights, eng::Component)

 public:
  bool isGreen = false;
  eng::Handle<eng::GameObject> Light_Green;                   // shown while green
  eng::Handle<eng::GameObject> Light_Red;                     // shown while red
  eng::Handle<eng::Collider> TrafficCollider;                 // the stop box (the object's own box)
  std::vector<eng::Handle<TRX_TrafficLights>> SameLights;     // designer bookkeeping only
  std::vector<eng::Handle<TRX_TrafficLights>> ReverseLights;  // designer bookkeeping only
  eng::Handle<TRX_Path> OnlyFor_NotNecessary;  // set: only cars on this path stop for it

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;

  // Shows the aspect: green (true) or red (false); the stop box is on exactly while red.
  void Light(bool act);

  // Game time (s) at which the light last turned red; meaningful while red.
  double redSince() const { return redSince_; }

 private:
  double redSince_ = 0;
};

}  // namespace game
