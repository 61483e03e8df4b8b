#pragma once
// A small component for the engine's sample scene: turns its object about its up axis and
// reports its angle every `reportInterval` seconds of game time (a timer), so a headless run
// shows the frame loop, the timers and the transforms working.
#include "engine/core/component.h"

namespace eng {

class SampleSpinner : public Component {
  ENG_COMPONENT(SampleSpinner, Component)
 public:
  float degreesPerSecond = 90;  // deg/s about the object's own up axis
  float reportInterval = 1;     // s of game time between reports

  void start() override;
  void update() override;
  void visit(FieldVisitor& v) override {
    field(v, "degreesPerSecond", degreesPerSecond);
    field(v, "reportInterval", reportInterval);
  }

 private:
  double turned_ = 0;  // deg since start
};

}  // namespace eng
