#pragma once
// Plays nothing, keeps the playback state: every voice has a clock advanced by update(dt),
// so sounding, position in the clip, loop wrap and the end of one-shots behave as on a device.
// Used for headless runs and whenever no sound device can be opened.
#include "engine/audio/audio_backend.h"
#include "engine/audio/voice_clock.h"

namespace eng {

class NullAudioBackend final : public AudioBackend {
 public:
  const char* name() const override { return "null"; }
  bool isAudible() const override { return false; }

  VoiceId startVoice(const AudioClipPtr& clip, const VoiceParams& params) override;
  void setVoiceParams(VoiceId voice, const VoiceParams& params) override;
  void stopVoice(VoiceId voice) override;
  VoiceStatus voiceStatus(VoiceId voice) const override;
  size_t voiceCount() const override { return voices_.liveCount(); }

  void setMix(const MixParams& mix) override { mix_ = mix; }
  void setReverb(const ReverbParams& reverb) override { reverb_ = reverb; }
  void update(double dt) override;

  // What the mix stage was last told (tests read these).
  const MixParams& mix() const { return mix_; }
  const ReverbParams& reverb() const { return reverb_; }
  const VoiceParams* voiceParams(VoiceId voice) const;

 private:
  struct Voice {
    VoiceClock clock;
    VoiceParams params;
  };
  SlotPool<Voice> voices_;
  MixParams mix_;
  ReverbParams reverb_;
};

}  // namespace eng
