/*
 * Mirrors a reverb zone component into the audio system. Enabling creates a zone there and stores
 * its id with the module's serial; the module then calls syncToSystem on each step to push
 * position, distances and preset. Disabling destroys the zone if that same module is still
 * current.
 */
#include "engine/audio/audio_reverb_zone.h"

#include "engine/audio/audio_module.h"
#include "engine/audio/reverb_presets.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace eng {

void AudioReverbZone::visit(FieldVisitor& v) {
  field(v, "minDistance", minDistance);
  field(v, "maxDistance", maxDistance);
  field(v, "reverbPreset", reverbPreset);
}

void AudioReverbZone::onEnable() {
  AudioModule* m = AudioModule::current();
  if (m == nullptr) return;
  id_ = m->system().createReverbZone();
  moduleSerial_ = m->serial();
  m->addZone(this);
  // Pushes the fields at once, so the new zone does not wait for the module's next step.
  syncToSystem(m->system());
}

void AudioReverbZone::onDisable() {
  AudioModule* m = AudioModule::current();
  if (m && m->serial() == moduleSerial_) {
    m->system().destroyReverbZone(id_);
    m->removeZone(this);
  }
  id_ = {};
  moduleSerial_ = 0;
}

void AudioReverbZone::setReverbPreset(int number) {
  const char* name = reverbPresetName(number);
  if (name == nullptr) {
    Log::warning("Audio: unknown reverb preset number " + std::to_string(number));
    return;
  }
  reverbPreset = name;
}

int AudioReverbZone::reverbPresetNumber() const {
  return reverbPresetIndex(reverbPreset);
}

void AudioReverbZone::syncToSystem(AudioSystem& audio) {
  if (!id_) return;
  int preset = reverbPresetNumber();
  if (preset < 0) {
    // Remembering the bad name keeps this from logging on every frame; a different bad name is
    // reported again.
    if (warnedName_ != reverbPreset) {
      Log::warning("Audio: unknown reverb preset '" + reverbPreset + "' on '" +
                   gameObject()->name() + "'; the zone is silent");
      warnedName_ = reverbPreset;
    }
    // computeReverb skips zones with preset 0.
    preset = 0;
  }
  audio.setReverbZone(id_, transform().position(), minDistance, maxDistance, preset);
}

}  // namespace eng
