#pragma once
// The audio service the engine and the game talk to: sources, the listener, output groups,
// the whole-mix filters and reverb zones. It keeps every setting and the play state of every
// source itself and resolves them into voices on an AudioBackend, so the state the game reads
// back is identical with the OpenAL device and with the null backend of headless runs.
//
// Rules the game relies on:
// - Volume is 0 … 3. Values above 1 amplify: the voice gain is passed to OpenAL above 1
//   (OpenAL Soft accepts AL_GAIN above 1 once AL_MAX_GAIN is raised; its limit is 16), so
//   volume 2 is twice the amplitude of volume 1 (+6 dB). Out-of-range values are clamped.
// - Pitch is 0 … 6 and reads back as written (after the clamp). OpenAL rejects a pitch of 0,
//   so at exactly 0 the voice is held where it is (paused, still "sounding") and resumes from
//   there when the pitch rises again. Doppler scales the voice's pitch, never the stored one.
// - play() starts the source's own clip from its beginning (restarting it if it plays).
//   playOneShot() fires a clip as an extra voice and leaves the source's own voice alone;
//   one-shots never loop, follow the source's volume, pitch, position and group while they
//   play, and stop() / pause() act on them too. isPlaying() is true while the own voice or
//   any one-shot plays (and the source is not paused).
// - A clip may be replaced while playing: the own voice continues with the new clip from its
//   beginning. A null or empty clip plays as silence of length 0: looping, the source keeps
//   "playing" silently; not looping, it ends at once.
// - Spatial blend 0 is flat 2D (no attenuation, no panning, no Doppler), 1 is fully
//   positional. In between, the distance attenuation is mixed with 1 by the blend, the
//   panning is widened towards non-directional and Doppler is scaled by the blend.
// - Distance attenuation is inverse distance, 1 inside the minimum distance and held from the
//   maximum distance on.
// - Pause-all holds every voice where it is; sources keep reporting what they played.
// Main thread only. Per-frame work (update) does not allocate.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_math.h"

namespace eng {

struct AudioSourceId {
  SlotId slot;
  explicit operator bool() const { return static_cast<bool>(slot); }
  bool operator==(const AudioSourceId&) const = default;
};

struct ReverbZoneId {
  SlotId slot;
  explicit operator bool() const { return static_cast<bool>(slot); }
  bool operator==(const ReverbZoneId&) const = default;
};

inline constexpr float kMaxSourceVolume = 3.0f;
inline constexpr float kMaxSourcePitch = 6.0f;
inline constexpr float kMaxDopplerLevel = 5.0f;
inline constexpr float kMaxGroupVolume = 3.0f;
// One-shots playing at once on one source; a further one replaces the oldest.
inline constexpr int kMaxOneShotsPerSource = 8;

class AudioSystem {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  AudioBackend& backend() { return *backend_; }
  const AudioBackend& backend() const { return *backend_; }

  // --- sources -------------------------------------------------------------------------
  AudioSourceId createSource();
  void destroySource(AudioSourceId id);  // stops its voices; a stale id is ignored
  bool isAlive(AudioSourceId id) const;
  size_t sourceCount() const { return sources_.liveCount(); }

  void setClip(AudioSourceId id, AudioClipPtr clip);
  AudioClipPtr clip(AudioSourceId id) const;
  double clipLength(AudioSourceId id) const;  // s; 0 without a clip

  void setVolume(AudioSourceId id, float volume);  // 0 … 3
  float volume(AudioSourceId id) const;
  void setPitch(AudioSourceId id, float pitch);  // 0 … 6
  float pitch(AudioSourceId id) const;
  void setLoop(AudioSourceId id, bool loop);
  bool loop(AudioSourceId id) const;
  void setSpatialBlend(AudioSourceId id, float blend);  // 0 (2D) … 1 (3D)
  float spatialBlend(AudioSourceId id) const;
  void setMinDistance(AudioSourceId id, float metres);
  float minDistance(AudioSourceId id) const;
  void setMaxDistance(AudioSourceId id, float metres);
  float maxDistance(AudioSourceId id) const;
  void setDopplerLevel(AudioSourceId id, float level);  // 0 … 5
  float dopplerLevel(AudioSourceId id) const;
  void setPosition(AudioSourceId id, Vec3 position);  // world space, m
  Vec3 position(AudioSourceId id) const;
  void setVelocity(AudioSourceId id, Vec3 velocity);  // m/s, for Doppler
  Vec3 velocity(AudioSourceId id) const;
  // Named output group ("" is the master group); its volume scales the source.
  void setOutputGroup(AudioSourceId id, std::string_view group);
  std::string_view outputGroup(AudioSourceId id) const;

  void play(AudioSourceId id);
  void playOneShot(AudioSourceId id, float volumeScale = 1.0f);  // the source's own clip
  void playOneShot(AudioSourceId id, AudioClipPtr clip, float volumeScale = 1.0f);
  void stop(AudioSourceId id);
  void pause(AudioSourceId id);
  void unpause(AudioSourceId id);

  bool isPlaying(AudioSourceId id) const;  // "sounding": own voice or a one-shot plays
  bool isPaused(AudioSourceId id) const;
  double time(AudioSourceId id) const;  // s, position of the own voice in its clip
  int oneShotCount(AudioSourceId id) const;
  // What the own voice was last resolved to (tests and debug views); nullptr when silent.
  const VoiceParams* voiceParams(AudioSourceId id) const;

  // --- listener and mix ----------------------------------------------------------------
  void setListener(const ListenerPose& pose);
  const ListenerPose& listener() const { return listener_; }
  void setMasterVolume(float volume);  // 0 … 1
  float masterVolume() const { return mix_.masterVolume; }
  void setPausedAll(bool paused);
  bool pausedAll() const { return pausedAll_; }
  void setGroupVolume(std::string_view group, float volume);  // 0 … 3
  float groupVolume(std::string_view group) const;            // 1 for an unknown group

  // Whole-mix filters (those on the active listener). Switchable at any time.
  void setLowPass(bool enabled, float cutoffHz, float resonanceQ);
  void setDistortion(bool enabled, float level);
  const MixParams& mix() const { return mix_; }

  // --- reverb zones --------------------------------------------------------------------
  // A zone applies its preset fully while the listener is within minDistance of its centre,
  // fading out to nothing at maxDistance. The strongest zone at the listener is heard.
  ReverbZoneId createReverbZone();
  void destroyReverbZone(ReverbZoneId id);
  void setReverbZone(ReverbZoneId id, Vec3 position, float minDistance, float maxDistance,
                     int preset);
  const ReverbParams& reverb() const { return reverb_; }

  // --- frame ---------------------------------------------------------------------------
  // Once per frame, after the game's updates, with the frame's real (unscaled) time in s.
  void update(double dt);

 private:
  struct OneShot {
    VoiceId voice;
    float volumeScale = 1;
    VoiceParams params;
  };
  struct Source {
    AudioClipPtr clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;
    float dopplerLevel = 1;
    Vec3 position{0};
    Vec3 velocity{0};
    int group = 0;
    bool paused = false;
    VoiceId main;
    VoiceParams mainParams;
    std::array<OneShot, kMaxOneShotsPerSource> oneShots{};
    int oneShotCount = 0;
  };
  struct Group {
    std::string name;
    float volume = 1;
  };
  struct Zone {
    Vec3 position{0};
    float minDistance = 10;
    float maxDistance = 15;
    int preset = 1;
  };

  Source* find(AudioSourceId id, const char* operation);
  const Source* find(AudioSourceId id) const { return sources_.get(id.slot); }
  VoiceParams resolve(const Source& s, float volumeScale, bool loop) const;
  void startMain(Source& s);
  void stopVoices(Source& s);
  void removeOneShot(Source& s, int index);
  void refreshVoices(Source& s);
  void retireEnded(Source& s);
  ReverbParams computeReverb() const;

  std::unique_ptr<AudioBackend> backend_;
  SlotPool<Source> sources_;
  SlotPool<Zone> zones_;
  std::vector<Group> groups_;
  ListenerPose listener_;
  MixParams mix_;
  MixParams sentMix_;
  ReverbParams reverb_;
  ReverbParams sentReverb_;
  bool pausedAll_ = false;
};

}  // namespace eng
