/*
 * Gives each voice a clock instead of a device source: starting a voice stores the clock with its
 * settings, update() moves it on, and the status is read from it.
 */
#include "engine/audio/null_audio_backend.h"

namespace eng {

VoiceId NullAudioBackend::startVoice(const AudioClipPtr& clip, const VoiceParams& params) {
  const double length = clip ? clip->lengthSeconds() : 0.0;
  return voices_.add(Voice{VoiceClock(length, params.loop), params});
}

void NullAudioBackend::setVoiceParams(VoiceId voice, const VoiceParams& params) {
  if (Voice* v = voices_.get(voice)) {
    v->params = params;
    // The clock holds its own loop flag, so storing the settings alone would leave it looping as
    // before.
    v->clock.setLoop(params.loop);
  }
}

void NullAudioBackend::stopVoice(VoiceId voice) {
  voices_.remove(voice);
}

VoiceStatus NullAudioBackend::voiceStatus(VoiceId voice) const {
  const Voice* v = voices_.get(voice);
  if (v == nullptr) return {};
  return {v->clock.playing(), v->clock.seconds()};
}

const VoiceParams* NullAudioBackend::voiceParams(VoiceId voice) const {
  const Voice* v = voices_.get(voice);
  return v ? &v->params : nullptr;
}

void NullAudioBackend::update(double dt) {
  voices_.forEach(
      [dt](VoiceId, Voice& v) { v.clock.advance(dt, v.params.pitch, v.params.paused); });
}

}  // namespace eng
