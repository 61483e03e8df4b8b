#pragma once
// Everything game code usually needs from the engine core.
#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/event_signal.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace eng {
// Registers the core's resource loaders (templates). Call once at start-up.
void registerCoreTypes();
// The active scene's destroy (deferred to the end of the frame).
void destroy(Object* object, float delay = 0);
}  // namespace eng
