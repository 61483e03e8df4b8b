#pragma once
// The bridge from a vehicle to its layered engine-sound mixer. It sits on the mixer's own
// object somewhere under the vehicle and, each frame, reads the pitch and volume the vehicle
// gives its own simple engine loop ("Sound of engine"), turns them into an engine speed and an
// accelerator state for the mixer, passes speed, gear changes and reverse on, and silences the
// simple loop by giving its source an empty clip (the source keeps being driven, so its pitch
// and volume still carry the engine's state).
//
// KoV_DGN drives the full mixer (on- and off-load layers and an accelerator value);
// KoV_DGN_mob drives a reduced mixer, one without off-load layers, and leaves its accelerator
// value alone. They differ in where they look for the engine loop first: the full bridge under
// "VehicleSounds/Sound of engine", the reduced one directly under the vehicle. Both try the
// other place too, and while neither exists (a vehicle without an engine clip, or one not set
// up yet) they leave the mixer alone and look again the next frame.
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"

namespace eng {
class AudioSource;
}

namespace game {

class KoVehicleController;
class SomMotorNovo;

class EngineSoundBridge : public eng::Component {
  ENG_COMPONENT(EngineSoundBridge, eng::Component)

 public:
  eng::Handle<KoVehicleController> kov;     // the vehicle on the root object
  eng::Handle<SomMotorNovo> mixer;          // the mixer on this object
  eng::AssetRef<eng::AudioClip> noneClip;   // empty clip for the vehicle's own loop
  eng::Handle<eng::GameObject> car;         // the root object
  eng::Handle<eng::GameObject> stockSound;  // the vehicle's "Sound of engine"
  eng::Handle<eng::AudioSource> stockAudio;
  bool doOnce = false;          // the engine loop is still to be found
  bool doOnce2 = false;         // the camera is still to be handed over
  int currentGear = 0;          // the gear the mixer was last told about
  float waitAtShifting = 0.2f;  // s a gear change counts as shifting

  void visit(eng::FieldVisitor& v) override;
  void awake() override;
  void onEnable() override;
  void update() override;

  // Where the variant looks first for the engine loop, under the vehicle, and whether its
  // mixer takes an accelerator value (the full one does, the reduced one does not).
  const char* primaryPath() const { return full_ ? kFullPath : kReducedPath; }
  const char* secondaryPath() const { return full_ ? kReducedPath : kFullPath; }
  bool writesGasPedalValue() const { return full_; }

 protected:
  static constexpr const char* kFullPath = "VehicleSounds/Sound of engine";
  static constexpr const char* kReducedPath = "Sound of engine";
  bool full_ = true;

 private:
  void setUp();
  bool findEngineLoop();
  void handOverCamera();
  eng::Sequence waitForShifting();
};

class KoV_DGN : public EngineSoundBridge {
  ENG_COMPONENT(KoV_DGN, EngineSoundBridge)
};

class KoV_DGN_mob : public EngineSoundBridge {
  ENG_COMPONENT(KoV_DGN_mob, EngineSoundBridge)

 public:
  KoV_DGN_mob() { full_ = false; }
};

}  // namespace game
