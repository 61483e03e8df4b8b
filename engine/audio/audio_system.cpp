/*
 * Holds the state of sources, groups, listener and reverb zones and turns it into backend voices.
 * Setters store checked values, and setClip also restarts a running main voice. Starting a voice
 * resolves the stored state at once; update resolves it again for running voices and sends just
 * what changed. A source has at most one main voice plus a bounded list of one-shots, which share
 * its paused flag. Within update, parameters go out first, then the backend advances, then ended
 * voices are retired.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/audio/null_audio_backend.h"
#include "engine/audio/reverb_presets.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// Clamps a written value into range; a non-finite value is refused with a message and the
// previous value kept.
bool accept(float value, const char* what) {
  // This tests and reports; clamping is left to the caller, which keeps its old value when the
  // answer is false. NaN fails every comparison, so std::clamp could not be relied on to bound it.
  if (std::isfinite(value)) return true;
  Log::warning(std::string("Audio: ignoring a non-finite ") + what);
  return false;
}

bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  // A null argument is replaced by the silent backend, so the rest of the class can use backend_
  // unchecked.
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
  // Group 0 is the unnamed master group. Groups are only ever appended, so the indices that
  // sources store stay valid.
  groups_.push_back(Group{"", 1.0f});
  // Sends the starting values so that the sent copies match what the backend was given. update
  // compares against those copies and would not send an unchanged default.
  backend_->setMix(mix_);
  backend_->setReverb(reverb_);
  sentMix_ = mix_;
  sentReverb_ = reverb_;
}

AudioSystem::~AudioSystem() {
  // Stopping goes through the backend, so it is done here while backend_ still exists.
  sources_.forEach([this](SlotId, Source& s) { stopVoices(s); });
}

// --- sources ---------------------------------------------------------------------------

AudioSourceId AudioSystem::createSource() {
  return AudioSourceId{sources_.add(Source{})};
}

void AudioSystem::destroySource(AudioSourceId id) {
  if (Source* s = sources_.get(id.slot)) {
    // The voices go first, because their handles are lost with the slot.
    stopVoices(*s);
    sources_.remove(id.slot);
  }
}

bool AudioSystem::isAlive(AudioSourceId id) const {
  return sources_.get(id.slot) != nullptr;
}

AudioSystem::Source* AudioSystem::find(AudioSourceId id, const char*) {
  return sources_.get(id.slot);
}

void AudioSystem::setClip(AudioSourceId id, AudioClipPtr clip) {
  Source* s = find(id, "setClip");
  // Setting the same clip again must do nothing, or a repeated call would start a new voice each
  // time.
  if (s == nullptr || s->clip == clip) return;
  s->clip = std::move(clip);
  // The paused flag is left alone, so a paused source stays paused with its new clip.
  if (s->main) startMain(*s);  // the own voice carries on with the new clip
}

AudioClipPtr AudioSystem::clip(AudioSourceId id) const {
  const Source* s = find(id);
  return s ? s->clip : nullptr;
}

double AudioSystem::clipLength(AudioSourceId id) const {
  const Source* s = find(id);
  return s && s->clip ? s->clip->lengthSeconds() : 0.0;
}

void AudioSystem::setVolume(AudioSourceId id, float volume) {
  Source* s = find(id, "setVolume");
  if (s && accept(volume, "volume")) s->volume = std::clamp(volume, 0.0f, kMaxSourceVolume);
}
float AudioSystem::volume(AudioSourceId id) const {
  const Source* s = find(id);
  return s ? s->volume : 0.0f;
}

void AudioSystem::setPitch(AudioSourceId id, float pitch) {
  Source* s = find(id, "setPitch");
  if (s && accept(pitch, "pitch")) s->pitch = std::clamp(pitch, 0.0f, kMaxSourcePitch);
}
float AudioSystem::pitch(AudioSourceId id) const {
  const Source* s = find(id);
  return s ? s->pitch : 0.0f;
}

void AudioSystem::setLoop(AudioSourceId id, bool loop) {
  if (Source* s = find(id, "setLoop")) s->loop = loop;
}
bool AudioSystem::loop(AudioSourceId id) const {
  const Source* s = find(id);
  return s && s->loop;
}

void AudioSystem::setSpatialBlend(AudioSourceId id, float blend) {
  Source* s = find(id, "setSpatialBlend");
  if (s && accept(blend, "spatial blend")) s->spatialBlend = std::clamp(blend, 0.0f, 1.0f);
}
float AudioSystem::spatialBlend(AudioSourceId id) const {
  const Source* s = find(id);
  return s ? s->spatialBlend : 0.0f;
}

void AudioSystem::setMinDistance(AudioSourceId id, float metres) {
  Source* s = find(id, "setMinDistance");
  // The minimum is not checked against the maximum here. distanceGain raises a smaller maximum to
  // the minimum, so the two can be set in either order.
  if (s && accept(metres, "minimum distance")) s->minDistance = std::max(metres, 0.0f);
}
float AudioSystem::minDistance(AudioSourceId id) const {
  const Source* s = find(id);
  return s ? s->minDistance : 0.0f;
}

void AudioSystem::setMaxDistance(AudioSourceId id, float metres) {
  Source* s = find(id, "setMaxDistance");
  if (s && accept(metres, "maximum distance")) s->maxDistance = std::max(metres, 0.0f);
}
float AudioSystem::maxDistance(AudioSourceId id) const {
  const Source* s = find(id);
  return s ? s->maxDistance : 0.0f;
}

void AudioSystem::setDopplerLevel(AudioSourceId id, float level) {
  Source* s = find(id, "setDopplerLevel");
  if (s && accept(level, "Doppler level"))
    s->dopplerLevel = std::clamp(level, 0.0f, kMaxDopplerLevel);
}
float AudioSystem::dopplerLevel(AudioSourceId id) const {
  const Source* s = find(id);
  return s ? s->dopplerLevel : 0.0f;
}

void AudioSystem::setPosition(AudioSourceId id, Vec3 position) {
  Source* s = find(id, "setPosition");
  if (s == nullptr) return;
  if (!finite(position)) {
    Log::warning("Audio: ignoring a non-finite source position");
    return;
  }
  s->position = position;
}
Vec3 AudioSystem::position(AudioSourceId id) const {
  const Source* s = find(id);
  return s ? s->position : Vec3(0);
}

void AudioSystem::setVelocity(AudioSourceId id, Vec3 velocity) {
  Source* s = find(id, "setVelocity");
  if (s == nullptr) return;
  if (!finite(velocity)) {
    Log::warning("Audio: ignoring a non-finite source velocity");
    return;
  }
  s->velocity = velocity;
}
Vec3 AudioSystem::velocity(AudioSourceId id) const {
  const Source* s = find(id);
  return s ? s->velocity : Vec3(0);
}

void AudioSystem::setOutputGroup(AudioSourceId id, std::string_view group) {
  Source* s = find(id, "setOutputGroup");
  if (s == nullptr) return;
  // Groups come into being at volume 1 when first named, so a source may join a group before
  // setGroupVolume mentions it.
  for (size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].name == group) {
      s->group = static_cast<int>(i);
      return;
    }
  }
  groups_.push_back(Group{std::string(group), 1.0f});
  s->group = static_cast<int>(groups_.size() - 1);
}
std::string_view AudioSystem::outputGroup(AudioSourceId id) const {
  const Source* s = find(id);
  // The view points into groups_. Adding a group may move the names, so callers should not hold on
  // to it.
  return s ? std::string_view(groups_[s->group].name) : std::string_view();
}

// --- playback --------------------------------------------------------------------------

VoiceParams AudioSystem::resolve(const Source& s, float volumeScale, bool loop) const {
  // Combines source, group and listener state into the parameters one voice should have now. It
  // changes nothing, so refreshVoices can call it every frame and compare the result with what was
  // sent.
  VoiceParams p;
  const float blend = s.spatialBlend;
  float distance = 1.0f;
  if (blend > 0) {
    const float d = glm::length(s.position - listener_.position);
    distance = distanceGain(d, s.minDistance, s.maxDistance);
    p.direction = listenerSpaceDirection(listener_, s.position);
  }
  // Blend moves the distance gain from no effect to full effect: with a distance gain of 0.4 and
  // blend 0.5 the factor is 1 + (0.4 - 1) * 0.5 = 0.7.
  p.gain = s.volume * volumeScale * groups_[s.group].volume * (1.0f + (distance - 1.0f) * blend);
  p.spread = 1.0f - blend;
  // Blend scales the Doppler level too, so a 2D source passes level 0 and gets factor 1.
  const float doppler = dopplerFactor(listener_, s.position, s.velocity, s.dopplerLevel * blend);
  // A pitch of 0 holds the sound by pausing the voice, and the pitch sent is then 1 rather than 0.
  // s.paused is not changed by this, so isPlaying can still be true.
  p.paused = s.paused || pausedAll_ || s.pitch <= 0.0f;
  p.pitch = s.pitch > 0.0f ? s.pitch * doppler : 1.0f;
  p.loop = loop;
  return p;
}

void AudioSystem::startMain(Source& s) {
  // The old voice is stopped first, so its handle is not lost when s.main is overwritten.
  if (s.main) backend_->stopVoice(s.main);
  s.mainParams = resolve(s, 1.0f, s.loop);
  s.main = backend_->startVoice(s.clip, s.mainParams);
  if (!backend_->voiceStatus(s.main).playing) {  // an empty clip that does not loop
    // Giving the voice back at once means isPlaying need not wait for the next update to stop
    // counting it.
    backend_->stopVoice(s.main);
    s.main = {};
  }
}

void AudioSystem::play(AudioSourceId id) {
  Source* s = find(id, "play");
  if (s == nullptr) return;
  // Cleared before startMain, because resolve copies the flag into the parameters the voice starts
  // with.
  s->paused = false;
  startMain(*s);
}

void AudioSystem::playOneShot(AudioSourceId id, float volumeScale) {
  const Source* s = find(id);
  // A source without a clip passes null on, which the other overload ignores.
  if (s) playOneShot(id, s->clip, volumeScale);
}

void AudioSystem::playOneShot(AudioSourceId id, AudioClipPtr clip, float volumeScale) {
  Source* s = find(id, "playOneShot");
  if (s == nullptr || !clip || clip->isEmpty()) return;
  if (!accept(volumeScale, "one-shot volume")) return;
  volumeScale = std::clamp(volumeScale, 0.0f, kMaxSourceVolume);
  // At the limit the oldest one-shot, at index 0, is cut off to make room, so the write below
  // stays inside the array.
  if (s->oneShotCount == kMaxOneShotsPerSource) removeOneShot(*s, 0);
  // Starting a one-shot resumes a paused source, as play() does.
  s->paused = false;
  // Other voices of this source pick up the cleared flag at the next update, through
  // refreshVoices.
  OneShot& shot = s->oneShots[s->oneShotCount];
  // The scale is kept with the shot because refreshVoices needs it to work out the gain again.
  shot.volumeScale = volumeScale;
  shot.params = resolve(*s, volumeScale, false);
  shot.voice = backend_->startVoice(clip, shot.params);
  ++s->oneShotCount;
}

void AudioSystem::removeOneShot(Source& s, int index) {
  backend_->stopVoice(s.oneShots[index].voice);
  // Shifts later entries down, so the list stays packed and in start order, which playOneShot
  // relies on to find the oldest. Removing index 1 of 3 moves entry 2 to index 1 and leaves a
  // count of 2.
  for (int i = index; i + 1 < s.oneShotCount; ++i) s.oneShots[i] = s.oneShots[i + 1];
  --s.oneShotCount;
  // The vacated last entry is reset, so no stopped voice's handle lingers there.
  s.oneShots[s.oneShotCount] = OneShot{};
}

void AudioSystem::stopVoices(Source& s) {
  // Leaves the source without voices. One-shots are removed from last to first, so removeOneShot
  // has nothing to shift.
  if (s.main) backend_->stopVoice(s.main);
  s.main = {};
  while (s.oneShotCount > 0) removeOneShot(s, s.oneShotCount - 1);
}

void AudioSystem::stop(AudioSourceId id) {
  if (Source* s = find(id, "stop")) {
    stopVoices(*s);
    s->paused = false;
  }
}

void AudioSystem::pause(AudioSourceId id) {
  Source* s = find(id, "pause");
  // Pausing needs a voice to hold, so an idle source ignores the call. The backend learns of the
  // pause at the next update.
  if (s && (s->main || s->oneShotCount > 0)) s->paused = true;
}

void AudioSystem::unpause(AudioSourceId id) {
  if (Source* s = find(id, "unpause")) s->paused = false;
}

bool AudioSystem::isPlaying(AudioSourceId id) const {
  const Source* s = find(id);
  // Looks at the stored handles only, so a voice that has ended still counts until update retires
  // it. The global pause does not make this false.
  return s && !s->paused && (s->main || s->oneShotCount > 0);
}

bool AudioSystem::isPaused(AudioSourceId id) const {
  const Source* s = find(id);
  return s && s->paused;
}

double AudioSystem::time(AudioSourceId id) const {
  const Source* s = find(id);
  return s && s->main ? backend_->voiceStatus(s->main).seconds : 0.0;
}

int AudioSystem::oneShotCount(AudioSourceId id) const {
  const Source* s = find(id);
  return s ? s->oneShotCount : 0;
}

const VoiceParams* AudioSystem::voiceParams(AudioSourceId id) const {
  const Source* s = find(id);
  // Null without a main voice. Otherwise it points into the source's own record, which
  // refreshVoices overwrites when the parameters change.
  return s && s->main ? &s->mainParams : nullptr;
}

// --- listener and mix ------------------------------------------------------------------

void AudioSystem::setListener(const ListenerPose& pose) {
  // One bad vector rejects the whole pose, so position and axes never come from different calls.
  if (!finite(pose.position) || !finite(pose.forward) || !finite(pose.up) ||
      !finite(pose.velocity)) {
    Log::warning("Audio: ignoring a non-finite listener pose");
    return;
  }
  listener_ = pose;
}

void AudioSystem::setMasterVolume(float volume) {
  if (accept(volume, "master volume")) mix_.masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::setPausedAll(bool paused) {
  // Sources keep their own paused flag and resolve combines the two, so lifting the global pause
  // does not resume a source that was paused by itself.
  pausedAll_ = paused;
}

void AudioSystem::setGroupVolume(std::string_view group, float volume) {
  if (!accept(volume, "group volume")) return;
  volume = std::clamp(volume, 0.0f, kMaxGroupVolume);
  for (Group& g : groups_) {
    if (g.name == group) {
      g.volume = volume;
      return;
    }
  }
  // Keeps the volume for a group no source has joined yet; setOutputGroup finds it by name later.
  groups_.push_back(Group{std::string(group), volume});
}

float AudioSystem::groupVolume(std::string_view group) const {
  for (const Group& g : groups_) {
    if (g.name == group) return g.volume;
  }
  // An unknown group reports 1, the volume setOutputGroup would create it with.
  return 1.0f;
}

void AudioSystem::setLowPass(bool enabled, float cutoffHz, float resonanceQ) {
  // The switch takes effect even when a number is refused. Each number is checked by itself, so a
  // bad cutoff does not block a good resonance.
  mix_.lowPassEnabled = enabled;
  if (accept(cutoffHz, "low-pass cutoff"))
    mix_.lowPassCutoffHz = std::clamp(cutoffHz, 10.0f, 22000.0f);
  if (accept(resonanceQ, "low-pass resonance"))
    mix_.lowPassResonanceQ = std::clamp(resonanceQ, 0.1f, 10.0f);
}

void AudioSystem::setDistortion(bool enabled, float level) {
  mix_.distortionEnabled = enabled;
  if (accept(level, "distortion level")) mix_.distortionLevel = std::clamp(level, 0.0f, 1.0f);
}

// --- reverb zones ----------------------------------------------------------------------

ReverbZoneId AudioSystem::createReverbZone() {
  return ReverbZoneId{zones_.add(Zone{})};
}

void AudioSystem::destroyReverbZone(ReverbZoneId id) {
  zones_.remove(id.slot);
}

void AudioSystem::setReverbZone(ReverbZoneId id, Vec3 position, float minDistance,
                                float maxDistance, int preset) {
  Zone* z = zones_.get(id.slot);
  if (z == nullptr) return;
  // All checks come before the first write, so a refused call leaves the zone exactly as it was.
  if (!finite(position) || !std::isfinite(minDistance) || !std::isfinite(maxDistance)) {
    Log::warning("Audio: ignoring a non-finite reverb zone");
    return;
  }
  if (preset < 0 || preset > kReverbPresetCount) {
    Log::warning("Audio: unknown reverb preset " + std::to_string(preset) +
                 "; zone left as it was");
    return;
  }
  z->position = position;
  z->minDistance = std::max(minDistance, 0.0f);
  // The maximum never falls below the minimum. When they are equal, computeReverb takes one of its
  // first two branches and never divides by a zero width.
  z->maxDistance = std::max(maxDistance, z->minDistance);
  z->preset = preset;
}

ReverbParams AudioSystem::computeReverb() const {
  ReverbParams best;
  // The cast allows forEach to be called from a const method; the callback takes each zone as
  // const and changes only best.
  const_cast<SlotPool<Zone>&>(zones_).forEach([&](SlotId, const Zone& z) {
    if (z.preset == 0) return;
    const float d = glm::length(listener_.position - z.position);
    float w;
    if (d <= z.minDistance) {
      w = 1.0f;
    } else if (d >= z.maxDistance) {
      w = 0.0f;
    } else {
      // The weight falls linearly: with distances 10 and 15, a listener 12 m away gets (15 - 12) /
      // 5 = 0.6.
      w = (z.maxDistance - d) / (z.maxDistance - z.minDistance);
    }
    // Zones are not mixed: the strongest one wins, and on a tie the one visited first stays.
    if (w > best.weight) best = ReverbParams{z.preset, w};
  });
  return best;
}

// --- frame -----------------------------------------------------------------------------

void AudioSystem::refreshVoices(Source& s) {
  if (s.main) {
    const VoiceParams p = resolve(s, 1.0f, s.loop);
    // Compares with what was last sent, so a steady sound costs no backend call.
    if (!(p == s.mainParams)) {
      s.mainParams = p;
      backend_->setVoiceParams(s.main, p);
    }
  }
  for (int i = 0; i < s.oneShotCount; ++i) {
    OneShot& shot = s.oneShots[i];
    const VoiceParams p = resolve(s, shot.volumeScale, false);
    if (!(p == shot.params)) {
      shot.params = p;
      backend_->setVoiceParams(shot.voice, p);
    }
  }
}

void AudioSystem::retireEnded(Source& s) {
  if (s.main && !backend_->voiceStatus(s.main).playing) {
    backend_->stopVoice(s.main);
    s.main = {};
  }
  // Runs backwards because removeOneShot shifts later entries down; those have been checked
  // already, so none is skipped.
  for (int i = s.oneShotCount - 1; i >= 0; --i) {
    if (!backend_->voiceStatus(s.oneShots[i].voice).playing) removeOneShot(s, i);
  }
  // With no voice left there is nothing to resume, so the source stops reporting itself as paused.
  if (!s.main && s.oneShotCount == 0) s.paused = false;
}

void AudioSystem::update(double dt) {
  // The negated test turns NaN as well as a negative dt into 0, and the second test catches
  // infinity. Parameter changes still go out with a dt of 0.
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  // Refreshing before the backend advances lets this step use the latest positions, volumes and
  // pauses.
  sources_.forEach([this](SlotId, Source& s) { refreshVoices(s); });
  if (!(mix_ == sentMix_)) {
    backend_->setMix(mix_);
    sentMix_ = mix_;
  }
  reverb_ = computeReverb();
  if (!(reverb_ == sentReverb_)) {
    backend_->setReverb(reverb_);
    sentReverb_ = reverb_;
  }
  backend_->update(dt);
  // Runs after the backend has advanced, so a voice that ended in this step is released in the
  // same update.
  sources_.forEach([this](SlotId, Source& s) { retireEnded(s); });
}

}  // namespace eng
