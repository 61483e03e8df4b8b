/*
 * Plays voices through OpenAL, on a real device or by loopback rendering into a caller's buffer. A
 * voice pairs a pooled AL source with an AL buffer cached per clip; if either can't be had, the
 * voice runs on a clock, so its status still advances. Gain, pitch and direction arrive already
 * resolved, which is why OpenAL's own distance and Doppler models are switched off. Mix filters
 * and reverb go through EFX: sources feed one auxiliary slot for reverb and one for distortion,
 * and are routed again when the filter settings change. Buffers are freed in update(), once their
 * clip is gone.
 */
#include "engine/audio/openal_audio_backend.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include "engine/audio/audio_math.h"
#include "engine/audio/reverb_presets.h"
#include "engine/audio/voice_clock.h"
#include "engine/core/log.h"

namespace eng {
namespace {

constexpr float kMaxVoiceGain = 9.0f;  // volume 3 × group volume 3
constexpr float kPi = 3.14159265358979f;

// The AL source radius that gives a voice at distance 1 the angular spread `spread` × 2π
// (OpenAL Soft: spread = 2·asin(r) up to r = 1, then 2π − π / r).
float radiusForSpread(float spread) {
  const float angle = std::clamp(spread, 0.0f, 1.0f) * 2.0f * kPi;
  // Up to half the circle the arcsine form is inverted: spread 0.25 is an angle of π/2 and gives
  // sin(π/4) ≈ 0.71; spread 0.5 gives exactly 1, where the second form takes over.
  if (angle <= kPi) return std::sin(angle * 0.5f);
  const float remaining = 2.0f * kPi - angle;
  // Spread 0.75 leaves π/2 and gives radius 2. At spread 1 nothing remains, so the radius is
  // capped at 10000 instead of dividing by zero.
  return remaining < kPi / 1.0e4f ? 1.0e4f : kPi / remaining;
}

std::string alcErrorText(ALCdevice* device) {
  const ALCenum e = alcGetError(device);
  const char* s = alcGetString(device, e);
  return s ? s : "unknown error";
}

}  // namespace

struct OpenAlAudioBackend::Impl {
  // The AL copy of a clip's samples. The weak pointer lets the clip die while its buffer is
  // cached, and `users` counts the voices whose source has the buffer attached.
  struct Buffer {
    std::weak_ptr<const AudioClip> clip;
    ALuint name = 0;
    int users = 0;
  };
  // A voice with a source also owns a reference to its clip, so the clip's address stays valid as
  // the key into `buffers` for as long as the voice exists. `rate` is the clip's sample rate and
  // turns the AL offset into seconds.
  struct Voice {
    ALuint source = 0;  // 0: a clock-only voice
    ALuint buffer = 0;
    const AudioClip* clipKey = nullptr;
    AudioClipPtr clip;
    int rate = 1;
    VoiceClock clock;
    VoiceParams params;
  };

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  int rate = 0;
  bool efx = false;
  int sends = 0;
  // Highest gain a source may be given; create() sets it from the limit the AL implementation
  // reports.
  float maxGain = 1;
  ALuint lowPassFilter = 0;
  ALuint muteFilter = 0;
  ALuint reverbSlot = 0;
  ALuint reverbEffect = 0;
  ALuint distortionSlot = 0;
  ALuint distortionEffect = 0;
  SlotPool<Voice> voices;
  // Stopped sources without a buffer, kept for the next voice instead of being deleted and
  // generated again.
  std::vector<ALuint> freeSources;
  std::unordered_map<const AudioClip*, Buffer> buffers;
  MixParams mix;
  ReverbParams reverb;
  bool warnedNoSources = false;

  // Also cleans up after a create() that gave up halfway, hence the checks for a missing context
  // or device. The order matters: releasing the voices detaches their buffers and moves their
  // sources to the free list; the sources go before the buffers and effect slots they refer to,
  // and the context goes before its device.
  ~Impl() {
    voices.forEach([this](VoiceId, Voice& v) { releaseSource(v); });
    if (context) {
      if (!freeSources.empty()) {
        alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
      }
      for (auto& [key, b] : buffers) alDeleteBuffers(1, &b.name);
      if (efx) {
        if (reverbSlot) alDeleteAuxiliaryEffectSlots(1, &reverbSlot);
        if (distortionSlot) alDeleteAuxiliaryEffectSlots(1, &distortionSlot);
        if (reverbEffect) alDeleteEffects(1, &reverbEffect);
        if (distortionEffect) alDeleteEffects(1, &distortionEffect);
        if (lowPassFilter) alDeleteFilters(1, &lowPassFilter);
        if (muteFilter) alDeleteFilters(1, &muteFilter);
      }
      alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device) alcCloseDevice(device);
  }

  // Asks for the slot as well as the setting: with fewer than two sends there is no distortion
  // slot, and muting the direct path would then silence the sound.
  bool distortionActive() const { return efx && distortionSlot && mix.distortionEnabled; }

  // Creates the EFX objects the device has room for. With one auxiliary send there is reverb but
  // no distortion; with none, just the low-pass on the direct path. The slot names left at 0 tell
  // the other methods what to skip.
  void setupEfx() {
    efx = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
    if (!efx) {
      Log::warning("Audio: the OpenAL device has no EFX; filters and reverb are off");
      return;
    }
    ALCint n = 0;
    alcGetIntegerv(device, ALC_MAX_AUXILIARY_SENDS, 1, &n);
    sends = n;
    // Drops errors from earlier calls, so that the checks below report on this setup.
    alGetError();
    alGenFilters(1, &lowPassFilter);
    alFilteri(lowPassFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    alGenFilters(1, &muteFilter);
    alFilteri(muteFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    // Gain 0 blocks the direct path completely; applyRouting() uses this filter while the
    // distortion slot carries the sound.
    alFilterf(muteFilter, AL_LOWPASS_GAIN, 0.0f);
    alFilterf(muteFilter, AL_LOWPASS_GAINHF, 0.0f);
    if (sends >= 1) {
      alGenAuxiliaryEffectSlots(1, &reverbSlot);
      alGenEffects(1, &reverbEffect);
      alEffecti(reverbEffect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
      // Falls back to the standard reverb if the EAX type was refused. setReverb() reads the type
      // back from the effect to know which parameters it takes.
      if (alGetError() != AL_NO_ERROR) {
        alEffecti(reverbEffect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
      }
    }
    if (sends >= 2) {
      alGenAuxiliaryEffectSlots(1, &distortionSlot);
      alGenEffects(1, &distortionEffect);
      alEffecti(distortionEffect, AL_EFFECT_TYPE, AL_EFFECT_DISTORTION);
      // Full band: no pre-filtering and a post-EQ wide enough to pass the whole spectrum,
      // so the slot carries the entire (shaped) mix rather than a mid-range band.
      alEffectf(distortionEffect, AL_DISTORTION_LOWPASS_CUTOFF, AL_DISTORTION_MAX_LOWPASS_CUTOFF);
      alEffectf(distortionEffect, AL_DISTORTION_EQCENTER, 1000.0f);
      alEffectf(distortionEffect, AL_DISTORTION_EQBANDWIDTH, AL_DISTORTION_MAX_EQBANDWIDTH);
      alEffectf(distortionEffect, AL_DISTORTION_GAIN, AL_DISTORTION_MAX_GAIN);
    }
    if (alGetError() != AL_NO_ERROR) {
      Log::warning("Audio: setting up EFX objects failed; some mix effects may be missing");
    }
  }

  // Connects a source to the output and the two slots according to the current mix. With
  // distortion on, the direct path is muted, so the dry sound is heard through the distortion slot
  // alone, while the reverb send bypasses the distortion. The low-pass is set on the sends too;
  // otherwise unfiltered sound would still reach the slots.
  void applyRouting(ALuint source) {
    if (!efx) return;
    const ALuint pathFilter = mix.lowPassEnabled ? lowPassFilter : AL_FILTER_NULL;
    alSourcei(source, AL_DIRECT_FILTER,
              static_cast<ALint>(distortionActive() ? muteFilter : pathFilter));
    if (reverbSlot) {
      alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(reverbSlot), 0,
                 static_cast<ALint>(pathFilter));
    }
    if (distortionSlot) {
      alSource3i(source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(distortionSlot), 1,
                 static_cast<ALint>(pathFilter));
    }
  }

  void applyParams(ALuint source, const VoiceParams& p) {
    alSourcef(source, AL_GAIN, std::clamp(p.gain, 0.0f, maxGain));
    // OpenAL accepts only pitches above 0, so 0 is raised to a tiny value; holding the voice still
    // is left to the paused flag.
    alSourcef(source, AL_PITCH, std::max(p.pitch, 1.0e-4f));
    alSourcei(source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // Listener space is x right, y up, z forward; OpenAL looks down −z.
    Vec3 dir = p.direction;
    float spread = p.spread;
    // A zero direction means the sound comes from nowhere in particular: it is placed straight
    // ahead and spread over the full circle, which makes it non-directional.
    if (dir == Vec3(0)) {
      dir = Vec3(0, 0, 1);
      spread = 1.0f;
    }
    // Flipping z converts between the two conventions: a voice straight ahead, (0, 0, 1), becomes
    // (0, 0, −1).
    alSource3f(source, AL_POSITION, dir.x, dir.y, -dir.z);
    alSourcef(source, AL_SOURCE_RADIUS, radiusForSpread(spread));
  }

  // Returns a source from the free list or generates one, and 0 if the device has none left;
  // startVoice() then makes a clock-only voice. The settings made here are the same for all voices
  // and stay on a source when it is reused.
  ALuint acquireSource() {
    if (!freeSources.empty()) {
      const ALuint s = freeSources.back();
      freeSources.pop_back();
      return s;
    }
    alGetError();
    ALuint s = 0;
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR || s == 0) {
      if (!warnedNoSources) {
        Log::warning("Audio: the OpenAL device has no free sources; further sounds are silent");
        warnedNoSources = true;
      }
      return 0;
    }
    // Directions are already in listener space, so the source position has to be taken relative to
    // the listener.
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(s, AL_REFERENCE_DISTANCE, 1.0f);
    // AL_MAX_GAIN is 1 by default and would cut off any amplification.
    alSourcef(s, AL_MAX_GAIN, maxGain);
    return s;
  }

  // Gives the source back to the pool and signs the voice off its buffer. The source is detached
  // with buffer 0 because OpenAL refuses to delete a buffer that is still attached. Both fields
  // are cleared, so a second call does nothing.
  void releaseSource(Voice& v) {
    if (v.source) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      freeSources.push_back(v.source);
      v.source = 0;
    }
    if (v.clipKey) {
      auto it = buffers.find(v.clipKey);
      if (it != buffers.end()) --it->second.users;
      v.clipKey = nullptr;
    }
  }

  // Returns the AL buffer holding the clip's samples, uploading them on first use; later voices of
  // the same clip share it. Gives 0 if OpenAL refuses the data. The caller raises `users` once it
  // has a source too.
  ALuint bufferFor(const AudioClipPtr& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) {
      // The address alone does not prove it is the same clip; the weak pointer must still lead to
      // it.
      if (it->second.clip.lock() == clip) return it->second.name;
      // A dead clip's address was reused: its buffer has no users left.
      alDeleteBuffers(1, &it->second.name);
      buffers.erase(it);
    }
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(name, format, clip->samples().data(),
                 static_cast<ALsizei>(clip->samples().size() * sizeof(int16_t)),
                 clip->sampleRate());
    if (alGetError() != AL_NO_ERROR) {
      Log::error("Audio: OpenAL refused the clip '" + clip->name() + "'");
      if (name) alDeleteBuffers(1, &name);
      return 0;
    }
    buffers.emplace(clip.get(), Buffer{clip, name, 0});
    return name;
  }

  // Frees buffers that no voice uses and whose clip is gone. While the clip lives its buffer is
  // kept, so that playing it again needs no new upload.
  void collectBuffers() {
    for (auto it = buffers.begin(); it != buffers.end();) {
      if (it->second.users <= 0 && it->second.clip.expired()) {
        alDeleteBuffers(1, &it->second.name);
        it = buffers.erase(it);
      } else {
        ++it;
      }
    }
  }
};

// Opens the device, creates the context and prepares EFX, in that order. On failure it logs a
// warning and returns null; the partly filled Impl then closes what was opened.
std::unique_ptr<OpenAlAudioBackend> OpenAlAudioBackend::create(const Options& options) {
  auto impl = std::make_unique<Impl>();
  impl->loopback = options.loopback;
  if (options.loopback) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
      Log::warning("Audio: OpenAL loopback rendering is not available");
      return nullptr;
    }
    impl->device = alcLoopbackOpenDeviceSOFT(nullptr);
  } else {
    impl->device = alcOpenDevice(options.deviceName.empty() ? nullptr : options.deviceName.c_str());
  }
  if (impl->device == nullptr) {
    Log::warning("Audio: no OpenAL output device could be opened" +
                 (options.deviceName.empty() ? std::string() : " ('" + options.deviceName + "')"));
    return nullptr;
  }
  // Pairs of attribute and value, closed by the 0 added after the optional ones. These are
  // requests: the sends and the rate actually granted are read back later.
  std::vector<ALCint> attributes = {ALC_MONO_SOURCES, std::max(options.maxSources, 16),
                                    ALC_STEREO_SOURCES, 64};
  if (alcIsExtensionPresent(impl->device, "ALC_EXT_EFX")) {
    // One send for the reverb slot and one for the distortion slot.
    attributes.insert(attributes.end(), {ALC_MAX_AUXILIARY_SENDS, 2});
  }
  if (options.loopback) {
    impl->rate = std::clamp(options.loopbackRate, 8000, 192000);
    if (!alcIsRenderFormatSupportedSOFT(impl->device, impl->rate, ALC_STEREO_SOFT,
                                        ALC_FLOAT_SOFT)) {
      Log::warning("Audio: OpenAL loopback cannot render stereo float at " +
                   std::to_string(impl->rate) + " Hz");
      return nullptr;
    }
    attributes.insert(attributes.end(),
                      {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                       ALC_FLOAT_SOFT, ALC_FREQUENCY, impl->rate});
  }
  attributes.push_back(0);
  impl->context = alcCreateContext(impl->device, attributes.data());
  if (impl->context == nullptr || alcMakeContextCurrent(impl->context) != ALC_TRUE) {
    Log::warning("Audio: creating the OpenAL context failed: " + alcErrorText(impl->device));
    return nullptr;
  }
  if (!options.loopback) {
    ALCint frequency = 0;
    alcGetIntegerv(impl->device, ALC_FREQUENCY, 1, &frequency);
    impl->rate = frequency;
  }
  // Attenuation and Doppler are already contained in a voice's gain and pitch; leaving OpenAL's
  // own on would risk applying them twice.
  alDistanceModel(AL_NONE);
  alDopplerFactor(0.0f);
  float limit = 1.0f;
  if (alIsExtensionPresent("AL_SOFT_gain_clamp_ex")) limit = alGetFloat(AL_GAIN_LIMIT_SOFT);
  // With a reported limit of 16 this gives 9, enough for the loudest voice; without the extension
  // it gives 1, and louder voices are clamped to that.
  impl->maxGain = std::min(kMaxVoiceGain, std::max(limit, 1.0f));
  impl->setupEfx();
  alGetError();
  return std::unique_ptr<OpenAlAudioBackend>(new OpenAlAudioBackend(std::move(impl)));
}

OpenAlAudioBackend::OpenAlAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is a complete type, as the unique_ptr needs to delete it.
OpenAlAudioBackend::~OpenAlAudioBackend() = default;

// Returns a voice in any case: with a source if the clip is playable and the device has one to
// spare, else with its clock alone.
VoiceId OpenAlAudioBackend::startVoice(const AudioClipPtr& clip, const VoiceParams& params) {
  Impl::Voice v;
  v.params = params;
  v.clock = VoiceClock(clip ? clip->lengthSeconds() : 0.0, params.loop);
  if (clip && !clip->isEmpty() && clip->isValid()) {
    const ALuint buffer = impl_->bufferFor(clip);
    const ALuint source = buffer ? impl_->acquireSource() : 0;
    if (source) {
      v.source = source;
      v.buffer = buffer;
      v.clip = clip;
      v.clipKey = clip.get();
      v.rate = clip->sampleRate();
      ++impl_->buffers[clip.get()].users;
      alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
      impl_->applyParams(source, params);
      impl_->applyRouting(source);
      alSourcePlay(source);
      // Played first and then paused, because OpenAL ignores a pause on a source that has not
      // started, and setVoiceParams() resumes a source only from the paused state.
      if (params.paused) alSourcePause(source);
    }
  }
  return impl_->voices.add(std::move(v));
}

void OpenAlAudioBackend::setVoiceParams(VoiceId voice, const VoiceParams& params) {
  Impl::Voice* v = impl_->voices.get(voice);
  if (v == nullptr) return;
  const bool wasPaused = v->params.paused;
  v->params = params;
  v->clock.setLoop(params.loop);
  if (v->source == 0) return;
  impl_->applyParams(v->source, params);
  // Acts on a change of the flag and looks at the state first: playing a source that has already
  // stopped would start the clip again from its beginning.
  if (params.paused != wasPaused) {
    ALint state = 0;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (params.paused && state == AL_PLAYING) alSourcePause(v->source);
    if (!params.paused && state == AL_PAUSED) alSourcePlay(v->source);
  }
}

void OpenAlAudioBackend::stopVoice(VoiceId voice) {
  Impl::Voice* v = impl_->voices.get(voice);
  if (v == nullptr) return;
  impl_->releaseSource(*v);
  impl_->voices.remove(voice);
}

// Clock-only voices answer from their clock, the others from their AL source. A paused source
// counts as playing, since it still holds its place in the clip.
VoiceStatus OpenAlAudioBackend::voiceStatus(VoiceId voice) const {
  const Impl::Voice* v = impl_->voices.get(voice);
  if (v == nullptr) return {};
  if (v->source == 0) return {v->clock.playing(), v->clock.seconds()};
  ALint state = 0;
  ALint offset = 0;
  alGetSourcei(v->source, AL_SOURCE_STATE, &state);
  alGetSourcei(v->source, AL_SAMPLE_OFFSET, &offset);
  const bool playing = state == AL_PLAYING || state == AL_PAUSED || state == AL_INITIAL;
  const double seconds =
      playing ? static_cast<double>(offset) / v->rate : (v->clip ? v->clip->lengthSeconds() : 0.0);
  return {playing, seconds};
}

size_t OpenAlAudioBackend::voiceCount() const {
  return impl_->voices.liveCount();
}

void OpenAlAudioBackend::setMix(const MixParams& mix) {
  Impl& m = *impl_;
  // Compared before the new mix is stored. Distortion level and master volume are left out because
  // they act on the slot and the listener, not on the sources.
  const bool routingChanged = mix.lowPassEnabled != m.mix.lowPassEnabled ||
                              mix.lowPassCutoffHz != m.mix.lowPassCutoffHz ||
                              mix.lowPassResonanceQ != m.mix.lowPassResonanceQ ||
                              mix.distortionEnabled != m.mix.distortionEnabled;
  // Must be stored before the rerouting below, which reads the filter settings from here.
  m.mix = mix;
  alListenerf(AL_GAIN, std::clamp(mix.masterVolume, 0.0f, 1.0f));
  if (!m.efx) return;
  alFilterf(m.lowPassFilter, AL_LOWPASS_GAIN, 1.0f);
  alFilterf(m.lowPassFilter, AL_LOWPASS_GAINHF,
            lowPassGainHf(mix.lowPassCutoffHz, mix.lowPassResonanceQ));
  if (m.distortionSlot) {
    // Level 0.5 gives a slot gain of about 0.67, level 1 gives 0.5.
    const float level = std::clamp(mix.distortionLevel, 0.0f, 1.0f);
    alEffectf(m.distortionEffect, AL_DISTORTION_EDGE, level);
    // The waveshaper adds gain as the edge rises (about +6 dB at 0.5); scale the slot back
    // so that switching the distortion on does not make the mix much louder.
    alAuxiliaryEffectSlotf(m.distortionSlot, AL_EFFECTSLOT_GAIN, 1.0f / (1.0f + level));
    // A slot works on a copy of the effect, so it is attached again for a new level to be heard.
    // The null effect silences the slot while distortion is off.
    alAuxiliaryEffectSloti(
        m.distortionSlot, AL_EFFECTSLOT_EFFECT,
        static_cast<ALint>(mix.distortionEnabled ? m.distortionEffect : AL_EFFECT_NULL));
  }
  // Filters are copied into a source when set, so every source is routed again.
  if (routingChanged) {
    m.voices.forEach([&m](VoiceId, Impl::Voice& v) {
      if (v.source) m.applyRouting(v.source);
    });
  }
  alGetError();
}

void OpenAlAudioBackend::setReverb(const ReverbParams& reverb) {
  Impl& m = *impl_;
  // Decides whether the preset's parameters are loaded again; a zone fading in or out changes the
  // weight alone.
  const bool presetChanged = reverb.preset != m.reverb.preset;
  m.reverb = reverb;
  if (!m.efx || m.reverbSlot == 0) return;
  const ReverbProperties* p = reverbPresetProperties(reverb.preset);
  if (p == nullptr || reverb.weight <= 0) {
    alAuxiliaryEffectSloti(m.reverbSlot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
    // Forgets the preset along with detaching it. If preset 5 fades to weight 0 and returns at
    // 0.4, the stored 0 differs from 5, so the effect is attached again.
    m.reverb.preset = 0;
    return;
  }
  if (presetChanged) {
    ALint type = 0;
    alGetEffecti(m.reverbEffect, AL_EFFECT_TYPE, &type);
    const ALuint e = m.reverbEffect;
    if (type == AL_EFFECT_EAXREVERB) {
      alEffectf(e, AL_EAXREVERB_DENSITY, p->density);
      alEffectf(e, AL_EAXREVERB_DIFFUSION, p->diffusion);
      alEffectf(e, AL_EAXREVERB_GAIN, p->gain);
      alEffectf(e, AL_EAXREVERB_GAINHF, p->gainHF);
      alEffectf(e, AL_EAXREVERB_GAINLF, p->gainLF);
      alEffectf(e, AL_EAXREVERB_DECAY_TIME, p->decayTime);
      alEffectf(e, AL_EAXREVERB_DECAY_HFRATIO, p->decayHFRatio);
      alEffectf(e, AL_EAXREVERB_DECAY_LFRATIO, p->decayLFRatio);
      alEffectf(e, AL_EAXREVERB_REFLECTIONS_GAIN, p->reflectionsGain);
      alEffectf(e, AL_EAXREVERB_REFLECTIONS_DELAY, p->reflectionsDelay);
      alEffectfv(e, AL_EAXREVERB_REFLECTIONS_PAN, p->reflectionsPan);
      alEffectf(e, AL_EAXREVERB_LATE_REVERB_GAIN, p->lateReverbGain);
      alEffectf(e, AL_EAXREVERB_LATE_REVERB_DELAY, p->lateReverbDelay);
      alEffectfv(e, AL_EAXREVERB_LATE_REVERB_PAN, p->lateReverbPan);
      alEffectf(e, AL_EAXREVERB_ECHO_TIME, p->echoTime);
      alEffectf(e, AL_EAXREVERB_ECHO_DEPTH, p->echoDepth);
      alEffectf(e, AL_EAXREVERB_MODULATION_TIME, p->modulationTime);
      alEffectf(e, AL_EAXREVERB_MODULATION_DEPTH, p->modulationDepth);
      alEffectf(e, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, p->airAbsorptionGainHF);
      alEffectf(e, AL_EAXREVERB_HFREFERENCE, p->hfReference);
      alEffectf(e, AL_EAXREVERB_LFREFERENCE, p->lfReference);
      alEffectf(e, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, p->roomRolloffFactor);
      alEffecti(e, AL_EAXREVERB_DECAY_HFLIMIT, p->decayHFLimit);
    } else {
      // The standard reverb has no low-frequency, panning, echo or modulation parameters, so those
      // parts of the preset are dropped.
      alEffectf(e, AL_REVERB_DENSITY, p->density);
      alEffectf(e, AL_REVERB_DIFFUSION, p->diffusion);
      alEffectf(e, AL_REVERB_GAIN, p->gain);
      alEffectf(e, AL_REVERB_GAINHF, p->gainHF);
      alEffectf(e, AL_REVERB_DECAY_TIME, p->decayTime);
      alEffectf(e, AL_REVERB_DECAY_HFRATIO, p->decayHFRatio);
      alEffectf(e, AL_REVERB_REFLECTIONS_GAIN, p->reflectionsGain);
      alEffectf(e, AL_REVERB_REFLECTIONS_DELAY, p->reflectionsDelay);
      alEffectf(e, AL_REVERB_LATE_REVERB_GAIN, p->lateReverbGain);
      alEffectf(e, AL_REVERB_LATE_REVERB_DELAY, p->lateReverbDelay);
      alEffectf(e, AL_REVERB_AIR_ABSORPTION_GAINHF, p->airAbsorptionGainHF);
      alEffectf(e, AL_REVERB_ROOM_ROLLOFF_FACTOR, p->roomRolloffFactor);
      alEffecti(e, AL_REVERB_DECAY_HFLIMIT, p->decayHFLimit);
    }
  }
  // Attaching loads the effect's current parameters into the slot; a weight change alone
  // only moves the slot gain.
  if (presetChanged) {
    alAuxiliaryEffectSloti(m.reverbSlot, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(m.reverbEffect));
  }
  alAuxiliaryEffectSlotf(m.reverbSlot, AL_EFFECTSLOT_GAIN, std::clamp(reverb.weight, 0.0f, 1.0f));
  alGetError();
}

// Moves clock-only voices on; OpenAL advances the others itself. A voice that has ended keeps its
// source until stopVoice() is called.
void OpenAlAudioBackend::update(double dt) {
  impl_->voices.forEach([dt](VoiceId, Impl::Voice& v) {
    if (v.source == 0) v.clock.advance(dt, v.params.pitch, v.params.paused);
  });
  impl_->collectBuffers();
}

// Renders the next stretch of the mix as interleaved stereo floats, so `out` needs room for 2 ×
// `frames` values. In loopback mode this call is what moves AL sources forward, not update().
bool OpenAlAudioBackend::renderLoopback(float* out, int frames) {
  if (!impl_->loopback || out == nullptr || frames <= 0) return false;
  alcRenderSamplesSOFT(impl_->device, out, frames);
  return true;
}

// In loopback mode the requested rate after clamping, otherwise the rate the device reported.
int OpenAlAudioBackend::sampleRate() const {
  return impl_->rate;
}
bool OpenAlAudioBackend::hasEfx() const {
  return impl_->efx;
}

std::string OpenAlAudioBackend::deviceName() const {
  const ALCchar* s = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
  return s ? s : "";
}

}  // namespace eng
