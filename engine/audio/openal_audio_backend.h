#pragma once
// Plays voices through OpenAL Soft with EFX.
//
// How the system's rules map onto OpenAL:
// - Every voice is a listener-relative AL source; AudioSystem has already applied distance
//   attenuation and Doppler (the context runs with AL_NONE and a Doppler factor of 0), so the
//   source gets a gain, a pitch, a unit direction and a radius that widens its panning as the
//   spatial blend falls (AL_EXT_SOURCE_RADIUS; a blend of 0 is fully spread).
// - Gains above 1 are passed on: AL_MAX_GAIN is raised to 9 (volume 3 × group 3; OpenAL
//   Soft caps at AL_GAIN_LIMIT_SOFT, 16).
// - A paused voice (pitch 0, paused source, pause-all) is an AL_PAUSED source.
// - Low-pass of the whole mix: every source's direct path and sends get one EFX low-pass
//   filter whose high-frequency gain is the two-pole response at 5 kHz (lowPassGainHf).
// - Distortion of the whole mix: EFX distortion exists only as an effect slot, so each source
//   sends to a distortion slot (tuned full-band, its gain scaled by 1 / (1 + level) to keep
//   the loudness near the dry mix) while its direct path is muted.
// - Reverb: one EAX reverb slot fed by every source, loaded with the preset heard at the
//   listener and scaled by its zone weight.
// - Voices with nothing to play (empty clip) or beyond the device's source limit keep a clock
//   instead of an AL source, so their state matches the null backend.
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace eng {

class OpenAlAudioBackend final : public AudioBackend {
 public:
  struct Options {
    std::string deviceName;  // empty: the system's default output
    // Render only on request (renderLoopback), through ALC_SOFT_loopback: no sound card
    // needed, the output is exact and the clock advances only by what is rendered.
    bool loopback = false;
    int loopbackRate = 44100;  // Hz, stereo float output
    int maxSources = 1024;     // AL sources asked of the device
  };

  // Opens the device and context; logs the reason and returns nullptr when it cannot.
  static std::unique_ptr<OpenAlAudioBackend> create(const Options& options);
  ~OpenAlAudioBackend() override;

  const char* name() const override { return "openal"; }
  bool isAudible() const override { return true; }

  VoiceId startVoice(const AudioClipPtr& clip, const VoiceParams& params) override;
  void setVoiceParams(VoiceId voice, const VoiceParams& params) override;
  void stopVoice(VoiceId voice) override;
  VoiceStatus voiceStatus(VoiceId voice) const override;
  size_t voiceCount() const override;

  void setMix(const MixParams& mix) override;
  void setReverb(const ReverbParams& reverb) override;
  void update(double dt) override;

  // Loopback only: renders `frames` stereo frames (interleaved floats) into `out`.
  bool renderLoopback(float* out, int frames);
  int sampleRate() const;
  bool hasEfx() const;
  std::string deviceName() const;

 private:
  struct Impl;
  explicit OpenAlAudioBackend(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
