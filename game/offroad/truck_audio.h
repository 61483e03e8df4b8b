#pragma once
// The truck's sounds: the engine loop on the object's own audio source with a pitch from the
// truck's revs, a 2D gear-shift click on a source of its own, and a crash sound on hard
// contacts. Silent (and disabled) in the garage, where the truck is only shown.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace game {

class TruckController;

class TruckAudio : public eng::Component {
  ENG_COMPONENT(TruckAudio, eng::Component)

 public:
  eng::AssetRef<eng::AudioClip> EngineSound;
  eng::Handle<eng::AudioSource> gearSource;  // created at start
  eng::AssetRef<eng::AudioClip> gearShiftClip;
  float gearVolume = 1;
  float pitchMultiplier = 1;
  float PitchMin = 1;
  float PitchMax = 6;
  eng::Handle<eng::AudioSource> audioSource;  // the engine loop, the object's own source
  eng::Handle<TruckController> m_TruckController;
  float crashVelocity = 10;  // m/s of relative speed
  std::string garageSceneName = "Garage";
  eng::Handle<eng::AudioSource> crashSound;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;
  void onCollisionEnter(const eng::Collision& c) override;

  void ChangeGear();

  // The engine pitch for revs 0 … 1.
  float pitchFor(float revs) const;
};

}  // namespace game
