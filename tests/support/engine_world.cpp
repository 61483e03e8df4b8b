// The tests' engine (see header).
#include "tests/support/engine_world.h"

#include "engine/anim/anim_module.h"
#include "engine/app/input_module.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/physics_module.h"
#include "tests/support/game_types.h"

namespace support {

struct EngineWorld::Modules {
  eng::InputModule input;
  eng::PhysicsModule physics;
  eng::AnimModule anim;  // as the game runs it: animated figures (drivers, passengers) pose
  eng::AudioModule audio{std::make_unique<eng::NullAudioBackend>()};
  WorldModules wanted;
};

EngineWorld::EngineWorld(const char* sceneName, WorldModules wanted)
    : modules_(std::make_unique<Modules>()) {
  registerGameTypes();
  modules_->wanted = wanted;
  if (wanted.randomSeed >= 0) eng::Random::seed(static_cast<uint64_t>(wanted.randomSeed));
  eng::Input::reset();
  // Without the input module nothing reads the keyboard: leaving it out keeps a benchmark's
  // frame as bare as the game's headless one.
  if (wanted.input) eng::Input::setBackend(&keyboard);
  if (wanted.input) engine.addModule(&modules_->input);
  engine.addModule(&modules_->physics);
  engine.addModule(&modules_->anim);
  if (wanted.audio) engine.addModule(&modules_->audio);
  engine.newScene(sceneName);
}

EngineWorld::~EngineWorld() {
  engine.newScene("Empty");
  if (modules_->wanted.audio) engine.removeModule(&modules_->audio);
  engine.removeModule(&modules_->anim);
  engine.removeModule(&modules_->physics);
  if (modules_->wanted.input) engine.removeModule(&modules_->input);
  eng::Input::reset();
  eng::AudioListener::resetGlobals();
}

void EngineWorld::frames(int count, float dt) {
  for (int i = 0; i < count; ++i) engine.frame(dt);
}

}  // namespace support
