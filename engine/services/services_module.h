#pragma once
// Hooks the device services into the frame loop. At the start of every frame it advances the
// desktop ad overlay and then runs the work other threads handed to the main thread (ad
// events, picker answers), so game callbacks see them before their updates. On the first
// frame it starts the desktop notifications (presenting reminders that came due while the
// game was closed) and, with a window, lets Application::openUrl use the desktop's browser.
#include "engine/core/engine_module.h"

namespace eng {

class ServicesModule : public EngineModule {
 public:
  explicit ServicesModule(bool headless = false) : headless_(headless) {}
  const char* moduleName() const override { return "services"; }
  void beginFrame(float unscaledDeltaTime) override;

 private:
  bool headless_;
  bool started_ = false;
};

}  // namespace eng
