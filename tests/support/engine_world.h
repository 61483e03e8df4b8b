#pragma once
// An engine for tests and benchmarks with the modules a headless drive needs: input (read
// from the scripted keyboard unless the caller installs another backend), physics and,
// optionally, audio on the null backend. Every game type is registered first.
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "tests/support/scripted_keyboard.h"

namespace support {

struct WorldModules {
  bool input = true;    // the input module, reading `keyboard`
  bool audio = true;    // on the null audio backend
  int randomSeed = -1;  // seeds the engine's random numbers before the scene when >= 0
};

class EngineWorld {
 public:
  explicit EngineWorld(const char* sceneName = "Test", WorldModules modules = {});
  ~EngineWorld();
  EngineWorld(const EngineWorld&) = delete;
  EngineWorld& operator=(const EngineWorld&) = delete;

  eng::Scene& scene() { return *engine.activeScene(); }
  // `count` frames of `dt` seconds each.
  void frames(int count, float dt = 1.0f / 60.0f);

  ScriptedKeyboard keyboard;
  eng::Engine engine;

 private:
  struct Modules;
  std::unique_ptr<Modules> modules_;
};

}  // namespace support
