#pragma once
// A sound emitter on a game object. Game code writes the public fields at any time (they
// reach the audio system at the end of the frame, and at once when a play operation is
// called); reading a field returns exactly what was written. The rules for volume above 1,
// pitch 0, one-shots and empty clips are those of AudioSystem (audio_system.h).
//
// With `playOnAwake`, the source starts its clip every time it becomes active and enabled,
// so an object that is deactivated and activated again starts sounding again.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace eng {

class AudioSource : public Component {
  ENG_COMPONENT(AudioSource, Component)

 public:
  AssetRef<AudioClip> clip;  // may be replaced while playing, also by an empty clip
  float volume = 1;          // 0 … 3; above 1 amplifies
  float pitch = 1;           // 0 … 6; 0 holds the sound where it is
  bool loop = false;
  bool playOnAwake = true;  // start when the object becomes active
  float spatialBlend = 0;   // 0 = 2D, 1 = fully positional
  float minDistance = 1;    // m: full volume inside
  float maxDistance = 500;  // m: attenuation stops here
  float dopplerLevel = 1;   // 0 … 5
  std::string outputGroup;  // named mixer group ("" = master)

  void visit(FieldVisitor& v) override;
  void operations(OperationList& ops) override;
  void onEnable() override;
  void onDisable() override;

  void play();  // the own clip from its beginning
  void playOneShot(AudioClip* oneShotClip, float volumeScale = 1);
  void playOneShot(float volumeScale = 1);  // the own clip, once
  void stop();
  void pause();
  void unPause();
  bool isPlaying() const;    // own clip or a one-shot sounding
  float time() const;        // s, position of the own clip
  float clipLength() const;  // s

  // The source in the audio system while enabled (tests and debug views).
  AudioSourceId sourceId() const { return id_; }
  // Called by the audio module each frame: pushes the fields and the world position of a
  // source that sounds (a silent one only its clip).
  void syncToSystem(AudioSystem& audio, float dt);

 private:
  AudioSystem* liveSystem() const;
  bool readyToPlay(const char* operation);
  void pushClip(AudioSystem& audio);
  // Every field and the world position (`dt` > 0: the velocity since the last push).
  void push(AudioSystem& audio, float dt);

  AudioSourceId id_;
  uint64_t moduleSerial_ = 0;
  const void* pushedClip_ = nullptr;
  std::string pushedGroup_;
  Vec3 lastPosition_{0};
  bool hasLastPosition_ = false;
  bool warnedInactive_ = false;
};

}  // namespace eng
