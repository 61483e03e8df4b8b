/*
 * Connects the public fields of a sound component to a source in the AudioSystem. Enabling creates
 * that source and stores its id with the module's serial, and liveSystem checks both before an
 * operation goes through. play, playOneShot and unPause push all the fields before they act, while
 * the module's per-frame sync keeps a sounding source up to date and gives a silent one just its
 * clip.
 */
#include "engine/audio/audio_source.h"

#include <glm/geometric.hpp>

#include "engine/audio/audio_module.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace eng {

void AudioSource::visit(FieldVisitor& v) {
  field(v, "clip", clip);
  field(v, "volume", volume);
  field(v, "pitch", pitch);
  field(v, "loop", loop);
  field(v, "playOnAwake", playOnAwake);
  field(v, "spatialBlend", spatialBlend);
  field(v, "minDistance", minDistance);
  field(v, "maxDistance", maxDistance);
  field(v, "dopplerLevel", dopplerLevel);
  field(v, "outputGroup", outputGroup);
}

void AudioSource::operations(OperationList& ops) {
  ops.add("Play", this, &AudioSource::play);
  ops.add("Stop", this, &AudioSource::stop);
  ops.add("Pause", this, &AudioSource::pause);
  ops.add("UnPause", this, &AudioSource::unPause);
}

AudioSystem* AudioSource::liveSystem() const {
  AudioModule* m = AudioModule::current();
  // An id means something only to the system that issued it. The serial check keeps an id from an
  // earlier module from reaching a source in a later one.
  if (m == nullptr || m->serial() != moduleSerial_ || !id_) return nullptr;
  return &m->system();
}

void AudioSource::onEnable() {
  AudioModule* m = AudioModule::current();
  if (m == nullptr) return;  // no audio in this run: the source stays silent
  id_ = m->system().createSource();
  moduleSerial_ = m->serial();
  // The source just created has received nothing, so the memory of earlier pushes is cleared;
  // otherwise an unchanged clip or group would not be sent to it.
  pushedClip_ = nullptr;
  pushedGroup_.clear();
  hasLastPosition_ = false;
  m->addSource(this);
  syncToSystem(m->system(), 0);
  if (playOnAwake) m->system().play(id_);
}

void AudioSource::onDisable() {
  if (AudioSystem* audio = liveSystem()) {
    audio->destroySource(id_);
    AudioModule::current()->removeSource(this);
  }
  id_ = {};
  moduleSerial_ = 0;
}

void AudioSource::syncToSystem(AudioSystem& audio, float dt) {
  if (!id_) return;
  // A source that sounds nothing needs only its clip (its length is read back); the rest is
  // pushed by the operation that starts it. Most of a vehicle's sources wait like this.
  if (!audio.isPlaying(id_)) {
    pushClip(audio);
    // Movement while silent is not tracked. Keeping the old position would turn the whole distance
    // covered meanwhile into a single frame's velocity when sound resumes.
    hasLastPosition_ = false;
    return;
  }
  push(audio, dt);
}

void AudioSource::pushClip(AudioSystem& audio) {
  // The clip's address stands for its identity, so an unchanged clip costs no call each frame.
  if (clip.data.get() != pushedClip_) {
    audio.setClip(id_, clip.shared());
    pushedClip_ = clip.data.get();
  }
}

void AudioSource::push(AudioSystem& audio, float dt) {
  pushClip(audio);
  audio.setVolume(id_, volume);
  audio.setPitch(id_, pitch);
  audio.setLoop(id_, loop);
  audio.setSpatialBlend(id_, spatialBlend);
  audio.setMinDistance(id_, minDistance);
  audio.setMaxDistance(id_, maxDistance);
  audio.setDopplerLevel(id_, dopplerLevel);
  if (outputGroup != pushedGroup_) {
    audio.setOutputGroup(id_, outputGroup);
    pushedGroup_ = outputGroup;
  }
  const Vec3 position = transform().position();
  Vec3 velocity(0);
  if (hasLastPosition_ && dt > 0) {
    velocity = (position - lastPosition_) / dt;
    // The negated test also catches a NaN speed, which fails every comparison. A jump of 10 m in
    // 0.02 s is 500 m/s and becomes zero.
    if (!(glm::length(velocity) <= kMaxDopplerSpeed)) velocity = Vec3(0);  // a teleport
  }
  lastPosition_ = position;
  hasLastPosition_ = true;
  audio.setPosition(id_, position);
  audio.setVelocity(id_, velocity);
}

bool AudioSource::readyToPlay(const char* operation) {
  if (liveSystem() != nullptr) return true;
  // Warns once per component, and stays quiet when the run has no audio module at all.
  if (!warnedInactive_ && AudioModule::current() != nullptr) {
    Log::warning(std::string("Audio: ") + operation + " on the AudioSource of '" +
                 (gameObject() ? gameObject()->name() : std::string("?")) +
                 "', which is not active and enabled, does nothing");
    warnedInactive_ = true;
  }
  return false;
}

void AudioSource::play() {
  if (!readyToPlay("play")) return;
  AudioSystem& audio = *liveSystem();
  // A dt of 0 sends the current fields and position with zero velocity; the next frame's sync
  // measures movement from this position.
  push(audio, 0);
  audio.play(id_);
}

void AudioSource::playOneShot(AudioClip* oneShotClip, float volumeScale) {
  if (oneShotClip == nullptr) {
    Log::warning("Audio: playOneShot on the AudioSource of '" +
                 (gameObject() ? gameObject()->name() : std::string("?")) + "' was given no clip");
    return;
  }
  if (!readyToPlay("playOneShot")) return;
  // The voice needs a share in the clip, but the caller gives a raw pointer. lock() yields null
  // for a clip that no shared pointer owns, such as one on the stack.
  AudioClipPtr shared = oneShotClip->weak_from_this().lock();
  if (!shared) {
    Log::warning("Audio: playOneShot was given a clip that is not a loaded resource");
    return;
  }
  AudioSystem& audio = *liveSystem();
  push(audio, 0);
  audio.playOneShot(id_, std::move(shared), volumeScale);
}

void AudioSource::playOneShot(float volumeScale) {
  if (!clip) return;  // no clip: nothing to play
  playOneShot(clip.get(), volumeScale);
}

void AudioSource::stop() {
  if (AudioSystem* audio = liveSystem()) audio->stop(id_);
}

void AudioSource::pause() {
  if (AudioSystem* audio = liveSystem()) audio->pause(id_);
}

void AudioSource::unPause() {
  if (AudioSystem* audio = liveSystem()) {
    // isPlaying is false while paused, so the per-frame sync has skipped field changes made since
    // then; they are sent before the sound resumes.
    push(*audio, 0);
    audio->unpause(id_);
  }
}

bool AudioSource::isPlaying() const {
  const AudioSystem* audio = liveSystem();
  return audio && audio->isPlaying(id_);
}

float AudioSource::time() const {
  const AudioSystem* audio = liveSystem();
  return audio ? static_cast<float>(audio->time(id_)) : 0.0f;
}

float AudioSource::clipLength() const {
  return clip ? clip->length() : 0.0f;
}

}  // namespace eng
