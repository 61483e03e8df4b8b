#pragma once
// Pumps the window's SDL events once per frame, before input is sampled: input events go to
// the SDL input backend, closing the window asks the game to quit, and losing or regaining
// the focus pauses and resumes the application (the store commits, sounds pause).
#include "engine/core/engine_module.h"

namespace eng {

class SdlInputBackend;
class Engine;

class SdlEventPump : public EngineModule {
 public:
  SdlEventPump(Engine& engine, SdlInputBackend* input) : engine_(engine), input_(input) {}
  const char* moduleName() const override { return "events"; }
  void beginFrame(float unscaledDeltaTime) override;
  bool closed() const { return closed_; }

 private:
  Engine& engine_;
  SdlInputBackend* input_;
  bool closed_ = false;
};

}  // namespace eng
