/*
 * Registers enabled listeners with the live audio module, and keeps the volume and pause shared by
 * all listeners in file-level variables that AudioModule::step reads on each call.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_module.h"
#include "engine/core/log.h"

namespace eng {
namespace {
float gVolume = 1.0f;
bool gPause = false;
}  // namespace

void AudioListener::onEnable() {
  if (AudioModule* m = AudioModule::current()) {
    m->addListener(this);
    moduleSerial_ = m->serial();
  }
}

void AudioListener::onDisable() {
  AudioModule* m = AudioModule::current();
  // The serial matches only the module this listener registered with; a module created later never
  // held the pointer, so there is nothing to remove.
  if (m && m->serial() == moduleSerial_) m->removeListener(this);
  moduleSerial_ = 0;
}

float AudioListener::volume() {
  return gVolume;
}

void AudioListener::setVolume(float volume) {
  if (!std::isfinite(volume)) {
    Log::warning("Audio: ignoring a non-finite listener volume");
    return;
  }
  gVolume = std::clamp(volume, 0.0f, 1.0f);
}

bool AudioListener::pause() {
  return gPause;
}
void AudioListener::setPause(bool paused) {
  gPause = paused;
}

void AudioListener::resetGlobals() {
  gVolume = 1.0f;
  gPause = false;
}

}  // namespace eng
