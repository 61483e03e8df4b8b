#pragma once
// One junction's controller: two groups of signals, always opposite, switched directly
// (no amber, no all-red) every `timer` seconds. Group A is green from the start.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class TRX_TrafficLights;

class TRX_TrafficLightControl : public eng::Component {
  ENG_COMPONENT(TRX_TrafficLightControl, eng::Component)

 public:
  static constexpr const char* kBadTimerMessage =
      "TRX_TrafficLightControl: timer must be at least 1 second; the lights keep their first phase";

  std::vector<eng::Handle<TRX_TrafficLights>> trafficLights_A;
  std::vector<eng::Handle<TRX_TrafficLights>> trafficLights_B;
  int index = 0;         // 0: group A green, 1: group B green
  int timer = 10;        // s, length of each phase
  bool started = false;  // the first switch is still to come

  void awake() override;
  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;

  // The phase switch, run by a repeating timer (the first run shows the current phase).
  void EnableLights();

 private:
  void show(bool groupAGreen);
};

}  // namespace game
