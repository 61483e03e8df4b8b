/*
 * Collects the enabled audio components and, on each step, copies their state into the AudioSystem
 * it owns. Components register as raw pointers, so each must remove itself before it dies. A step
 * applies the global volume and pause, then the listener, then sources and zones, and updates the
 * system last, so voices are resolved against this frame's pose.
 */
#include "engine/audio/audio_module.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/audio/audio_distortion_filter.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_low_pass_filter.h"
#include "engine/audio/audio_reverb_zone.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace eng {
namespace {
AudioModule* gCurrent = nullptr;
// Serials start at 1, so the 0 that components hold while unregistered never matches a module.
uint64_t gNextSerial = 1;

template <class T>
void removeFrom(std::vector<T*>& v, T* item) {
  v.erase(std::remove(v.begin(), v.end(), item), v.end());
}
}  // namespace

AudioModule::AudioModule(std::unique_ptr<AudioBackend> backend)
    : system_(std::move(backend)), serial_(gNextSerial++) {
  gCurrent = this;
  report_ = RunReport::addSection("sound", [this](ReportSection& s) { fillReport(s); });
}

void AudioModule::fillReport(ReportSection& s) const {
  s.set("backend", system_.backend().name());
  s.set("sourcesMax", sourcesMax_);
  s.set("voicesMax", voicesMax_);
}

AudioModule::~AudioModule() {
  // A newer module may have replaced this one as the current module; its pointer must then
  // survive.
  if (gCurrent == this) gCurrent = nullptr;
}

AudioModule* AudioModule::current() {
  return gCurrent;
}

AudioListener* AudioModule::activeListener() const {
  return listeners_.empty() ? nullptr : listeners_.back();
}

void AudioModule::addSource(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}
void AudioModule::removeSource(AudioSource* s) {
  removeFrom(sources_, s);
}
void AudioModule::addListener(AudioListener* l) {
  // Removing first keeps the pointer unique and moves a listener that is added again to the back,
  // where activeListener looks.
  removeFrom(listeners_, l);
  listeners_.push_back(l);
}
void AudioModule::removeListener(AudioListener* l) {
  removeFrom(listeners_, l);
}
void AudioModule::addZone(AudioReverbZone* z) {
  if (std::find(zones_.begin(), zones_.end(), z) == zones_.end()) zones_.push_back(z);
}
void AudioModule::removeZone(AudioReverbZone* z) {
  removeFrom(zones_, z);
}

void AudioModule::present(Scene&) {
  step(Time::unscaledDeltaTime());
}

void AudioModule::applicationPaused(bool paused) {
  applicationPaused_ = paused;
}

void AudioModule::syncListener(float dt) {
  const AudioListener* listener = activeListener();
  if (listener == nullptr) {
    // Switches the filters off but passes the stored settings back, so the mix keeps them. The
    // pose is not touched either: sources stay placed relative to the last listener.
    system_.setLowPass(false, system_.mix().lowPassCutoffHz, system_.mix().lowPassResonanceQ);
    system_.setDistortion(false, system_.mix().distortionLevel);
    lastListener_ = nullptr;
    return;
  }
  const Transform& t = listener->transform();
  ListenerPose pose;
  pose.position = t.position();
  pose.forward = t.forward();
  pose.up = t.up();
  // Velocity needs two positions of the same listener, or a camera switch would be heard as
  // Doppler. At dt 0.02 a move of 1 m gives 50 m/s; a move of 5 m gives 250 m/s, over the limit,
  // and leaves the velocity at zero.
  if (listener == lastListener_ && dt > 0) {
    const Vec3 v = (pose.position - lastListenerPosition_) / dt;
    if (glm::length(v) <= kMaxDopplerSpeed) pose.velocity = v;
  }
  lastListener_ = listener;
  lastListenerPosition_ = pose.position;
  system_.setListener(pose);

  const GameObject* object = listener->gameObject();
  const auto* lowPass = object->getComponent<AudioLowPassFilter>();
  if (lowPass && lowPass->enabled()) {
    system_.setLowPass(true, lowPass->cutoffFrequency, lowPass->lowpassResonanceQ);
  } else {
    system_.setLowPass(false, system_.mix().lowPassCutoffHz, system_.mix().lowPassResonanceQ);
  }
  const auto* distortion = object->getComponent<AudioDistortionFilter>();
  if (distortion && distortion->enabled()) {
    system_.setDistortion(true, distortion->distortionLevel);
  } else {
    system_.setDistortion(false, system_.mix().distortionLevel);
  }
}

void AudioModule::step(float dt) {
  system_.setMasterVolume(AudioListener::volume());
  system_.setPausedAll(AudioListener::pause() || applicationPaused_);
  syncListener(dt);
  for (AudioSource* s : sources_) s->syncToSystem(system_, dt);
  for (AudioReverbZone* z : zones_) z->syncToSystem(system_);
  system_.update(dt);
  // The peaks are sampled after the update, once ended voices have been handed back to the
  // backend.
  sourcesMax_ = std::max(sourcesMax_, system_.sourceCount());
  voicesMax_ = std::max(voicesMax_, system_.backend().voiceCount());
}

}  // namespace eng
