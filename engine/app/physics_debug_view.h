#pragma once
// The physics debug view: while it is on (F3 toggles it in a windowed run), every wheel
// collider shows its suspension travel, the wheel's pose and its ground contact (normal, and
// the forward and sideways directions scaled by the slips), and every collider its bounds, as
// debug lines drawn over the frame.
#include "engine/core/engine_module.h"

namespace eng {

class PhysicsDebugView : public EngineModule {
 public:
  const char* moduleName() const override { return "physics-debug"; }
  void beginFrame(float unscaledDeltaTime) override;
  void render(Scene& scene) override;
  bool enabled = false;
};

}  // namespace eng
