#pragma once
// The layered engine-sound mixer. It builds an engine sound from recorded loops: idle, three
// rev bands (low, medium, high) each recorded under load ("on") and coasting ("off"), a rev
// limiter and a reversing whine. Each frame the engine speed becomes a position on the rev
// range, c = engineCurrentRPM / maxRPMLimit; per-band curves give each loop's volume and pitch
// at c, and the accelerator value crossfades the on- and off-load loops of a band.
//
// Only audible layers hold an audio source: a layer whose curve volume x masterVolume is at or
// below optimisationLevel has none, so a silent band costs nothing (no source, no update) and
// usually only the bands near the current engine speed play. Sources are added to the mixer's
// own object as the engine moves into a band and destroyed as it leaves it.
//
// The mixer knows nothing of vehicles: whoever drives it (the vehicle bridge, an AI car, a
// test) writes the plain inputs engineCurrentRPM, gasPedalPressing, gasPedalValue,
// isReversing, isShifting and carCurrentSpeed each frame. An optional reverb preset colours
// the whole sound through a reverb zone on the same object.
#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/run_report.h"
#include "engine/core/sequence.h"
#include "engine/math/key_curve.h"

namespace eng {
class AudioSource;
class AudioReverbZone;
}  // namespace eng

namespace game {

class SomMotorNovo : public eng::Component {
  ENG_COMPONENT(SomMotorNovo, eng::Component)

 public:
  // Whether the mixer moves gasPedalValue itself towards gasPedalPressing.
  enum GasPedalValue : int32_t { Simulated = 0, NotSimulated = 1 };
  // The audio engine's reverb presets, by the same names and numbers.
  enum ReverbZone : int32_t {
    Off = 0,
    Generic = 1,
    PaddedCell = 2,
    Room = 3,
    Bathroom = 4,
    Livingroom = 5,
    Stoneroom = 6,
    Auditorium = 7,
    Concerthall = 8,
    Cave = 9,
    Arena = 10,
    Hangar = 11,
    CarpetedHallway = 12,
    Hallway = 13,
    StoneCorridor = 14,
    Alley = 15,
    Forest = 16,
    City = 17,
    Mountains = 18,
    Quarry = 19,
    Plain = 20,
    Parkinglot = 21,
    Sewerpipe = 22,
    Underwater = 23,
    Drugged = 24,
    Dizzy = 25,
    Psychotic = 26
  };
  // The layers, in the order the set-up creates them.
  enum Layer { kIdle, kLowOff, kLowOn, kMedOff, kMedOn, kHighOff, kHighOn, kLimiter, kReversing };
  static constexpr int kLayerCount = 9;

  // ---- Settings, in declared order. ----
  float masterVolume = 1;           // scales every layer, 0.1 .. 1
  float gasPedalValue = 1;          // accelerator 0..1 for the on/off crossfade
  float gasPedalSimSpeed = 5.5f;    // 1/s, the simulated accelerator's rate
  float maxRPMLimit = 7000;         // engine speed at the end of the curves, rpm
  float dopplerAmount = 0.8f;       // spatial blend of every layer source (0 flat, 1 positional)
  float optimisationLevel = 0.01f;  // a layer at or below this volume has no source
  float minDistance = 1;            // m, distance attenuation range of every layer
  float maxDistance = 100;
  bool useRPMLimit = true;                     // play the rev-limiter layer
  bool enableReverseGear = true;               // play the reversing layer
  eng::Handle<eng::GameObject> scriptCtrlBus;  // optional link to the vehicle driving it
  bool temCtrlBus = false;                     // set when created: scriptCtrlBus is present
  // ---- Inputs, written by the driver each frame. ----
  float engineCurrentRPM = 0;
  bool gasPedalPressing = false;
  GasPedalValue gasPedalValueSetting = Simulated;
  ReverbZone reverbZoneSetting = Off;   // requested reverb
  ReverbZone reverbZoneControll = Off;  // reverb last applied
  bool isReversing = false;
  float carCurrentSpeed = 0;                // km/h; kept for drivers, the mixing does not read it
  float carMaxSpeed = 0;                    // km/h; kept for drivers
  bool isShifting = false;                  // kept for drivers, the mixing does not read it
  eng::Handle<eng::GameObject> mainCamera;  // the listener's camera, set by the bridge
  // ---- Loops and their curves over c (0 at standstill, 1 at maxRPMLimit). ----
  eng::AssetRef<eng::AudioClip> idleClip;
  eng::KeyCurve idleVolCurve, idlePitchCurve;
  eng::AssetRef<eng::AudioClip> lowOffClip, lowOnClip;
  eng::KeyCurve lowVolCurve, lowPitchCurve;
  eng::AssetRef<eng::AudioClip> medOffClip, medOnClip;
  eng::KeyCurve medVolCurve, medPitchCurve;
  eng::AssetRef<eng::AudioClip> highOffClip, highOnClip;
  eng::KeyCurve highVolCurve, highPitchCurve;
  eng::AssetRef<eng::AudioClip> maxRPMClip;  // its pitch follows highPitchCurve
  eng::KeyCurve maxRPMVolCurve;
  eng::AssetRef<eng::AudioClip> reversingClip;
  eng::KeyCurve reversingVolCurve, reversingPitchCurve;
  // ---- Live layer sources (unset while a layer is silent). ----
  eng::Handle<eng::AudioSource> engineIdle, lowOff, lowOn, medOff, medOn, highOff, highOn, maxRPM,
      reversing;
  float clipsValue = 0;  // c of the last update

  void visit(eng::FieldVisitor& v) override;
  void awake() override;
  void onEnable() override;
  void update() override;
  void lateUpdate() override;
  void onDisable() override;

  // One operation per layer: adds the layer's source when its clip is set.
  void CreateIdle() { create(kIdle); }
  void CreateLowOn() { create(kLowOn); }
  void CreateLowOff() { create(kLowOff); }
  void CreateMedOn() { create(kMedOn); }
  void CreateMedOff() { create(kMedOff); }
  void CreateHighOn() { create(kHighOn); }
  void CreateHighOff() { create(kHighOff); }
  void CreateRPMLimit() { create(kLimiter); }
  void CreateReverse() { create(kReversing); }
  // Applies reverbZoneSetting: Off removes the reverb zone, any other preset ensures one.
  void SetReverbZone();

  // The live source of a layer, or null.
  eng::AudioSource* source(Layer layer) const;
  int liveLayers() const;
  // Layer sources created and layer updates (volume and pitch written) since creation.
  int64_t sourcesCreated() const { return created_; }
  int64_t layerUpdates() const { return updates_; }

 private:
  // Volume the table gives a layer at c (unclamped: the fade-out test reads it raw).
  float layerVolume(Layer layer, bool limiterRule) const;
  float layerPitch(Layer layer) const;
  bool audible(const eng::KeyCurve& volumeCurve) const;
  eng::Handle<eng::AudioSource>& handle(Layer layer);
  const eng::AssetRef<eng::AudioClip>& clip(Layer layer) const;
  void create(Layer layer);
  void updateLayer(Layer layer, bool limiterRule = false);
  // Updates the layer and destroys its source once its volume is below the fade floor.
  void fadeOut(Layer layer, bool limiterRule = false);
  void destroyLayer(Layer layer);
  void setUp();
  void band(Layer off, Layer on, const eng::KeyCurve& volumeCurve, bool fadeOffWhenCreatingOn);
  void highBand();
  // Reversing drives the high band; returns false when this frame's update ends here.
  bool reversingLayer();
  eng::Sequence waitForStart();

  eng::Handle<eng::AudioReverbZone> reverbZone_;
  int64_t created_ = 0;
  int64_t updates_ = 0;
  eng::ReportRegistration report_;  // last
};

}  // namespace game
