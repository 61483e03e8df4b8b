// The layered engine-sound mixer (see som_motor_novo.h).
#include "game/enginesound/som_motor_novo.h"

#include <algorithm>

#include "engine/audio/audio_reverb_zone.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "game/enginesound/engine_sound_stats.h"

namespace game {

using eng::field;

namespace {

// A partner layer fading out is destroyed below this volume.
constexpr float kFadeFloor = 0.1f;
// While the limiter sounds at least this loud, the high on-load layer drops to 1/kLimiterDuck.
constexpr float kLimiterLoud = 0.95f;
// A high on-load volume of 0.66 becomes 0.2.
constexpr float kLimiterDuck = 3.3f;
// After being enabled the mixer rebuilds its layers this late if nothing has made them, s.
constexpr float kStartDelay = 0.15f;
// The pitch range an audio source accepts.
constexpr float kMaxPitch = 6;

float clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void SomMotorNovo::visit(eng::FieldVisitor& v) {
  field(v, "masterVolume", masterVolume);
  field(v, "gasPedalValue", gasPedalValue);
  field(v, "gasPedalSimSpeed", gasPedalSimSpeed);
  field(v, "maxRPMLimit", maxRPMLimit);
  field(v, "dopplerAmount", dopplerAmount);
  field(v, "optimisationLevel", optimisationLevel);
  field(v, "minDistance", minDistance);
  field(v, "maxDistance", maxDistance);
  field(v, "useRPMLimit", useRPMLimit);
  field(v, "enableReverseGear", enableReverseGear);
  field(v, "scriptCtrlBus", scriptCtrlBus);
  field(v, "temCtrlBus", temCtrlBus);
  field(v, "engineCurrentRPM", engineCurrentRPM);
  field(v, "gasPedalPressing", gasPedalPressing);
  field(v, "gasPedalValueSetting", gasPedalValueSetting);
  field(v, "reverbZoneSetting", reverbZoneSetting);
  field(v, "reverbZoneControll", reverbZoneControll);
  field(v, "isReversing", isReversing);
  field(v, "carCurrentSpeed", carCurrentSpeed);
  field(v, "carMaxSpeed", carMaxSpeed);
  field(v, "isShifting", isShifting);
  field(v, "mainCamera", mainCamera);
  field(v, "idleClip", idleClip);
  field(v, "idleVolCurve", idleVolCurve);
  field(v, "idlePitchCurve", idlePitchCurve);
  field(v, "lowOffClip", lowOffClip);
  field(v, "lowOnClip", lowOnClip);
  field(v, "lowVolCurve", lowVolCurve);
  field(v, "lowPitchCurve", lowPitchCurve);
  field(v, "medOffClip", medOffClip);
  field(v, "medOnClip", medOnClip);
  field(v, "medVolCurve", medVolCurve);
  field(v, "medPitchCurve", medPitchCurve);
  field(v, "highOffClip", highOffClip);
  field(v, "highOnClip", highOnClip);
  field(v, "highVolCurve", highVolCurve);
  field(v, "highPitchCurve", highPitchCurve);
  field(v, "maxRPMClip", maxRPMClip);
  field(v, "maxRPMVolCurve", maxRPMVolCurve);
  field(v, "reversingClip", reversingClip);
  field(v, "reversingVolCurve", reversingVolCurve);
  field(v, "reversingPitchCurve", reversingPitchCurve);
  field(v, "clipsValue", clipsValue);
}

// ---------------------------------------------------------------------------------------
// Layers.

eng::Handle<eng::AudioSource>& SomMotorNovo::handle(Layer layer) {
  // Each layer has its own handle field. kReversing leaves the switch by `break`, so the final
  // return serves it and gives the function a result on every path.
  switch (layer) {
    case kIdle:
      return engineIdle;
    case kLowOff:
      return lowOff;
    case kLowOn:
      return lowOn;
    case kMedOff:
      return medOff;
    case kMedOn:
      return medOn;
    case kHighOff:
      return highOff;
    case kHighOn:
      return highOn;
    case kLimiter:
      return maxRPM;
    case kReversing:
      break;
  }
  return reversing;
}

eng::AudioSource* SomMotorNovo::source(Layer layer) const {
  // handle() returns a reference that can be changed, hence the cast; here it is only read.
  return const_cast<SomMotorNovo*>(this)->handle(layer).get();
}

int SomMotorNovo::liveLayers() const {
  int n = 0;
  // Counts handles that still resolve to a source, not layers that ought to sound.
  for (int i = 0; i < kLayerCount; ++i) n += source(static_cast<Layer>(i)) != nullptr;
  return n;
}

const eng::AssetRef<eng::AudioClip>& SomMotorNovo::clip(Layer layer) const {
  switch (layer) {
    case kIdle:
      return idleClip;
    case kLowOff:
      return lowOffClip;
    case kLowOn:
      return lowOnClip;
    case kMedOff:
      return medOffClip;
    case kMedOn:
      return medOnClip;
    case kHighOff:
      return highOffClip;
    case kHighOn:
      return highOnClip;
    case kLimiter:
      return maxRPMClip;
    case kReversing:
      break;
  }
  return reversingClip;
}

// Judges a band by its curve and the master volume, without the accelerator's share, so both
// halves of a pair come and go together. The comparison is strict: at an optimisationLevel of 0 a
// curve value of 0 is still inaudible.
bool SomMotorNovo::audible(const eng::KeyCurve& volumeCurve) const {
  return static_cast<double>(volumeCurve.evaluate(clipsValue)) * masterVolume >
         static_cast<double>(optimisationLevel);
}

float SomMotorNovo::layerVolume(Layer layer, bool limiterRule) const {
  const float c = clipsValue;
  const float g = gasPedalValue;
  switch (layer) {
    case kIdle:
      return idleVolCurve.evaluate(c) * masterVolume;
    case kLowOff:
      return (1 - g) * lowVolCurve.evaluate(c) * masterVolume;
    case kLowOn:
      return g * lowVolCurve.evaluate(c) * masterVolume;
    case kMedOff:
      return (1 - g) * medVolCurve.evaluate(c) * masterVolume;
    case kMedOn:
      return g * medVolCurve.evaluate(c) * masterVolume;
    case kHighOff:
      return (1 - g) * highVolCurve.evaluate(c) * masterVolume;
    case kHighOn: {
      float v = g * highVolCurve.evaluate(c) * masterVolume;
      const eng::AudioSource* limiter = source(kLimiter);
      // Uses the volume last written to the limiter's source. highBand() runs before the limiter
      // is updated and so sees the previous frame's volume; reversingLayer() runs after it and
      // sees the current one.
      if (limiterRule && limiter && limiter->volume >= kLimiterLoud) v /= kLimiterDuck;
      return v;
    }
    case kLimiter:
      return maxRPMVolCurve.evaluate(c) * masterVolume;
    case kReversing:
      break;
  }
  return reversingVolCurve.evaluate(c) * masterVolume;
}

// Both layers of a band share one pitch curve, so moving between them changes the loudness balance
// but not the pitch. The limiter follows the high band's curve.
float SomMotorNovo::layerPitch(Layer layer) const {
  const float c = clipsValue;
  switch (layer) {
    case kIdle:
      return idlePitchCurve.evaluate(c);
    case kLowOff:
    case kLowOn:
      return lowPitchCurve.evaluate(c);
    case kMedOff:
    case kMedOn:
      return medPitchCurve.evaluate(c);
    case kHighOff:
    case kHighOn:
    case kLimiter:
      return highPitchCurve.evaluate(c);
    case kReversing:
      break;
  }
  return reversingPitchCurve.evaluate(c);
}

// Does nothing without a clip or when the layer already has a source, so callers may repeat it
// without doubling a sound.
void SomMotorNovo::create(Layer layer) {
  const eng::AssetRef<eng::AudioClip>& c = clip(layer);
  if (!c) return;
  eng::Handle<eng::AudioSource>& h = handle(layer);
  if (h) return;
  auto* src = gameObject()->addComponent<eng::AudioSource>();
  src->playOnAwake = false;
  // dopplerAmount is used as the spatial blend. Like the distances and the clip, it is read only
  // here: a later change reaches new sources, not those already playing, as updateLayer() writes
  // just volume and pitch.
  src->spatialBlend = dopplerAmount;
  // Every value handed to a source stays in its range, whatever the curves and the driver's
  // accelerator value give.
  src->volume = clamp01(layerVolume(layer, false));
  src->pitch = std::clamp(layerPitch(layer), 0.0f, kMaxPitch);
  src->minDistance = minDistance;
  src->maxDistance = maxDistance;
  src->clip = c;
  src->loop = true;
  src->play();
  h = src;
  ++created_;
  engineSoundStats().layersCreated++;
}

void SomMotorNovo::updateLayer(Layer layer, bool limiterRule) {
  eng::AudioSource* src = handle(layer).get();
  if (!src) return;
  src->volume = clamp01(layerVolume(layer, limiterRule));
  src->pitch = std::clamp(layerPitch(layer), 0.0f, kMaxPitch);
  ++updates_;
  engineSoundStats().layerUpdates++;
}

void SomMotorNovo::fadeOut(Layer layer, bool limiterRule) {
  if (!handle(layer)) return;
  updateLayer(layer, limiterRule);
  // The raw volume decides: a partner pushed below 0 by an accelerator value above 1 goes.
  if (layerVolume(layer, limiterRule) < kFadeFloor) destroyLayer(layer);
}

void SomMotorNovo::destroyLayer(Layer layer) {
  eng::Handle<eng::AudioSource>& h = handle(layer);
  if (eng::AudioSource* src = h.get()) {
    src->stop();  // silent at once; the component goes at the end of the frame
    eng::destroy(src);
  }
  // Cleared at once, so create() can make a new source in the same frame although the old
  // component is still waiting to be removed.
  h = nullptr;
}

// ---------------------------------------------------------------------------------------
// The frame.

void SomMotorNovo::band(Layer off, Layer on, const eng::KeyCurve& volumeCurve,
                        bool fadeOffWhenCreatingOn) {
  if (!audible(volumeCurve)) {
    destroyLayer(on);
    destroyLayer(off);
    return;
  }
  if (gasPedalPressing) {
    if (!clip(on)) return;
    if (!handle(on)) {
      create(on);
      // The medium band starts fading its off-load layer in the frame that creates the on-load
      // one; the low band begins a frame later, through the branch below.
      if (fadeOffWhenCreatingOn) fadeOut(off);
    } else {
      updateLayer(on);
      fadeOut(off);
    }
  } else {
    if (!clip(off)) return;
    if (!handle(off))
      create(off);
    else if (!isReversing)
      updateLayer(off);
    fadeOut(on);
  }
}

// Like band(), but while reversing it only creates missing layers or removes an inaudible pair.
// Updates and fades are then left to reversingLayer(), which does them once the reversing layer
// exists; doing them here too would repeat the work in one frame.
void SomMotorNovo::highBand() {
  if (!audible(highVolCurve)) {
    destroyLayer(kHighOn);
    destroyLayer(kHighOff);
    return;
  }
  if (gasPedalPressing) {
    if (!highOnClip) return;
    if (!highOn)
      create(kHighOn);
    else if (!isReversing)
      updateLayer(kHighOn, true);
    if (!isReversing) fadeOut(kHighOff);
  } else {
    if (!highOffClip) return;
    if (!highOff)
      create(kHighOff);
    else if (!isReversing)
      updateLayer(kHighOff);
    if (!isReversing) fadeOut(kHighOn, true);
  }
}

bool SomMotorNovo::reversingLayer() {
  if (!enableReverseGear) {
    isReversing = false;
    return true;
  }
  if (!reversingClip) {
    // No whine to play: reverse handling is off for good.
    isReversing = false;
    enableReverseGear = false;
    return true;
  }
  if (isReversing && audible(reversingVolCurve)) {
    // In the frame that creates the reversing layer the high band is not touched; the takeover
    // begins with the next call.
    if (!reversing) {
      create(kReversing);
      return false;
    }
    // Reversing takes the high band over.
    if (gasPedalPressing) {
      if (!highOn)
        create(kHighOn);
      else
        updateLayer(kHighOn, true);
      fadeOut(kHighOff);
    } else {
      if (!highOff)
        create(kHighOff);
      else
        updateLayer(kHighOff);
      fadeOut(kHighOn, true);
    }
    updateLayer(kReversing);
  } else {
    destroyLayer(kReversing);
  }
  return true;
}

void SomMotorNovo::update() {
  // Must come first, because every curve below is evaluated at this value. 3500 of 7000 gives 0.5;
  // a limit of 0 or less gives 0 instead of a division by zero.
  clipsValue = maxRPMLimit > 0 ? engineCurrentRPM / maxRPMLimit : 0.0f;
  if (gasPedalValueSetting == Simulated) {
    const float target = gasPedalPressing ? 1.0f : 0.0f;
    // Moves a share of the remaining distance each frame: with a frame time of 0.02 and a speed of
    // 5 the share is 0.1, so the value goes 0, 0.1, 0.19. Capping the share at 1 makes a long
    // frame land on the target instead of beyond it.
    gasPedalValue += (target - gasPedalValue) *
                     std::min(1.0f, std::max(0.0f, eng::Time::deltaTime() * gasPedalSimSpeed));
  }
  if (idleClip) {
    if (!audible(idleVolCurve))
      destroyLayer(kIdle);
    else if (!engineIdle)
      create(kIdle);
    else
      updateLayer(kIdle);
  }
  band(kLowOff, kLowOn, lowVolCurve, false);
  band(kMedOff, kMedOn, medVolCurve, true);
  highBand();
  if (audible(maxRPMVolCurve)) {
    // A missing clip is noticed only once the limiter would be heard; it then switches useRPMLimit
    // off.
    if (!maxRPMClip)
      useRPMLimit = false;
    else if (useRPMLimit && !maxRPM)
      create(kLimiter);
    else if (useRPMLimit)
      updateLayer(kLimiter);
  } else {
    destroyLayer(kLimiter);
  }
  reversingLayer();
  EngineSoundStats& stats = engineSoundStats();
  // Taken after the layers have been created and removed for this frame. A limiter made in
  // lateUpdate() is first counted by the next update.
  stats.liveLayersMax = std::max(stats.liveLayersMax, liveLayers());
}

void SomMotorNovo::lateUpdate() {
  if (!enableReverseGear) destroyLayer(kReversing);
  // The limiter comes back only when it would be heard: below the top of the rev range it
  // would otherwise be made here and removed again by the next update, every frame.
  if (useRPMLimit && !maxRPM && audible(maxRPMVolCurve)) create(kLimiter);
  if (!useRPMLimit) destroyLayer(kLimiter);
  // reverbZoneControll holds the setting last applied, so a difference means the setting has been
  // changed since.
  if (reverbZoneSetting != reverbZoneControll) SetReverbZone();
}

// ---------------------------------------------------------------------------------------
// Lifecycle.

void SomMotorNovo::setUp() {
  temCtrlBus = static_cast<bool>(scriptCtrlBus);
  // Needed here as well, because awake() gets here before the first update() and audible() depends
  // on it.
  clipsValue = maxRPMLimit > 0 ? engineCurrentRPM / maxRPMLimit : 0.0f;
  if (idleClip && audible(idleVolCurve)) create(kIdle);
  // Only the half of each pair that matches the accelerator is made; update() creates the other
  // when the pedal changes.
  const bool on = gasPedalPressing;
  if (audible(lowVolCurve)) create(on ? kLowOn : kLowOff);
  if (audible(medVolCurve)) create(on ? kMedOn : kMedOff);
  if (audible(highVolCurve)) create(on ? kHighOn : kHighOff);
  if (useRPMLimit && audible(maxRPMVolCurve)) create(kLimiter);
  if (enableReverseGear) {
    if (isReversing && audible(reversingVolCurve))
      create(kReversing);
    else if (!isReversing)
      destroyLayer(kReversing);
  }
  reverbZoneControll = reverbZoneSetting;
  SetReverbZone();
}

void SomMotorNovo::awake() {
  engineSoundStats().mixers++;
  report_ = eng::RunReport::addSection("sound", fillEngineSoundReport);
  setUp();
}

eng::Sequence SomMotorNovo::waitForStart() {
  co_await eng::wait(kStartDelay);
  // The idle layer alone serves as the sign. If it is missing only because idle is inaudible,
  // setUp() runs again, but create() skips layers that already have a source.
  if (!engineIdle) setUp();
}

// Restores the reverb zone at once, since onDisable() removes it; the layers return through
// update() or the delayed set-up.
void SomMotorNovo::onEnable() {
  startSequence(waitForStart());
  SetReverbZone();
}

// Clears every handle along with its source, so enabling starts from no layers. The zone is
// destroyed even if it was found on the object rather than added by the mixer.
void SomMotorNovo::onDisable() {
  for (int i = 0; i < kLayerCount; ++i) destroyLayer(static_cast<Layer>(i));
  if (eng::AudioReverbZone* zone = reverbZone_.get()) eng::destroy(zone);
  reverbZone_ = nullptr;
}

void SomMotorNovo::SetReverbZone() {
  if (reverbZoneSetting == Off) {
    if (eng::AudioReverbZone* zone = reverbZone_.get()) eng::destroy(zone);
    reverbZone_ = nullptr;
  } else {
    eng::AudioReverbZone* zone = reverbZone_.get();
    if (!zone) {
      // A zone already on the object is reused before a new one is added.
      zone = gameObject()->getComponent<eng::AudioReverbZone>();
      if (!zone) zone = gameObject()->addComponent<eng::AudioReverbZone>();
      reverbZone_ = zone;
    }
    // The setting's enum value is passed on as the preset number, so the two numberings must
    // agree. The preset is written only when it differs.
    if (zone->reverbPresetNumber() != static_cast<int>(reverbZoneSetting))
      zone->setReverbPreset(static_cast<int>(reverbZoneSetting));
  }
  reverbZoneControll = reverbZoneSetting;
}

}  // namespace game
