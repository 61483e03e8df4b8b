#pragma once
// Samples the input backend at the start of every frame, so key edges belong to the frame and
// every physics step of that frame sees them.
#include "engine/core/engine_module.h"

namespace eng {

class InputModule : public EngineModule {
 public:
  const char* moduleName() const override { return "input"; }
  void beginFrame(float unscaledDeltaTime) override;
};

}  // namespace eng
