#pragma once
// The device side of audio. AudioSystem keeps every source's settings and decides what plays;
// a backend only plays voices (one clip instance each: a source's own clip or a one-shot) with
// parameters the system has already resolved (3D attenuation, Doppler, groups, pause rules),
// and applies the mix stage (master volume, low-pass, distortion, reverb).
//
// Backends: OpenAlAudioBackend (OpenAL Soft with EFX) plays for real; NullAudioBackend plays
// nothing but keeps each voice's clock, so a headless game sees the same playback state.
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/audio/slot_pool.h"
#include "engine/math/types.h"

namespace eng {

using VoiceId = SlotId;

// Everything one voice needs, already resolved by AudioSystem.
struct VoiceParams {
  float gain = 1;     // linear; source volume × group volume × distance gain (0 … 9)
  float pitch = 1;    // playback rate, always > 0 (a pitch of 0 arrives as paused)
  Vec3 direction{0};  // unit vector from the listener, in listener space (x right, y up,
                      // z forward); zero when the source sits on the listener
  float spread = 1;   // 0 = point source, 1 = fully spread, non-directional (2D)
  bool loop = false;
  bool paused = false;  // held in place: paused by the game, pitch 0, or pause-all

  bool operator==(const VoiceParams&) const = default;
};

struct VoiceStatus {
  bool playing = false;  // false once the voice has ended (a non-looping clip ran out)
  double seconds = 0;    // position in the clip
};

// The whole-mix stage, applied after every voice.
struct MixParams {
  float masterVolume = 1;  // listener gain, 0 … 1
  bool lowPassEnabled = false;
  float lowPassCutoffHz = 5000;  // Hz
  float lowPassResonanceQ = 1;   // quality factor, approximated (see OpenAlAudioBackend)
  bool distortionEnabled = false;
  float distortionLevel = 0.5f;  // 0 … 1

  bool operator==(const MixParams&) const = default;
};

// The reverb heard at the listener: one preset (1 … 26, see reverb_presets.h; 0 = none) and
// how strongly it applies (0 … 1, from the listener's place in its zone).
struct ReverbParams {
  int preset = 0;
  float weight = 0;

  bool operator==(const ReverbParams&) const = default;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual const char* name() const = 0;
  // True when sound reaches a device (or a loopback renderer).
  virtual bool isAudible() const = 0;

  // Starts `clip` (may be empty or null: a silent voice of length 0) from its beginning.
  virtual VoiceId startVoice(const AudioClipPtr& clip, const VoiceParams& params) = 0;
  virtual void setVoiceParams(VoiceId voice, const VoiceParams& params) = 0;
  // Stops and releases a voice; an unknown or already released id is ignored.
  virtual void stopVoice(VoiceId voice) = 0;
  virtual VoiceStatus voiceStatus(VoiceId voice) const = 0;
  virtual size_t voiceCount() const = 0;

  virtual void setMix(const MixParams& mix) = 0;
  virtual void setReverb(const ReverbParams& reverb) = 0;

  // Once per frame with the elapsed real time in seconds (the null backend's clock; a real
  // device runs by itself).
  virtual void update(double dt) = 0;
};

}  // namespace eng
