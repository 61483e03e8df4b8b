#pragma once
// Hooks the preference store into the frame loop: commits dirty keys at most once a second and
// at scene load, pause or focus loss and quit.
#include "engine/core/engine_module.h"

namespace eng {

class PrefsModule : public EngineModule {
 public:
  const char* moduleName() const override { return "prefs"; }
  void endFrame() override;
  void sceneLoaded(Scene& scene) override;
  void applicationPaused(bool paused) override;
  void applicationQuitting() override;
};

}  // namespace eng
