#pragma once
// Muffles everything heard by the listener on the same object (a closed cab). Enable or
// disable the component to switch it at run time. On a listener only: it shapes the whole mix.
#include "engine/core/component.h"

namespace eng {

class AudioLowPassFilter : public Component {
  ENG_COMPONENT(AudioLowPassFilter, Component)

 public:
  float cutoffFrequency = 5000;  // Hz, 10 … 22000
  float lowpassResonanceQ = 1;   // quality factor; approximated (see audio_math.h)

  void visit(FieldVisitor& v) override;
};

}  // namespace eng
