#pragma once
// Hands the frame's touches (pointer 0 doubles as the mouse) to the interface's event system,
// and the mouse to the immediate-mode GUI, after input has been sampled.
#include "engine/core/engine_module.h"

namespace eng {

class UiModule;

class PointerBridge : public EngineModule {
 public:
  explicit PointerBridge(UiModule& ui) : ui_(ui) {}
  const char* moduleName() const override { return "pointers"; }
  void beginFrame(float unscaledDeltaTime) override;

 private:
  UiModule& ui_;
};

}  // namespace eng
