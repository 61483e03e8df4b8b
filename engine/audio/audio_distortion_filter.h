#pragma once
// Distorts everything heard by the listener on the same object. Enable or disable the
// component to switch it at run time. On a listener only: it shapes the whole mix.
#include "engine/core/component.h"

namespace eng {

class AudioDistortionFilter : public Component {
  ENG_COMPONENT(AudioDistortionFilter, Component)

 public:
  float distortionLevel = 0.5f;  // 0 … 1

  void visit(FieldVisitor& v) override;
};

}  // namespace eng
