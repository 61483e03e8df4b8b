// Vehicle sounds: the audio sources made at set-up (one child object per clip that is set) and
// the per-frame entry point. The per-frame mixing comes with the sound model.
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

namespace {

// A child of the vehicle at its position with a fully spatial source, 10 m minimum distance
// and no Doppler shift. Null when the clip is unset.
eng::AudioSource* makeSource(KoVehicleController& vehicle, const std::string& name, float volume,
                             const eng::AssetRef<eng::AudioClip>& clip, bool loop, bool playNow) {
  if (!clip) return nullptr;
  eng::GameObject* owner = vehicle.gameObject();
  eng::GameObject* object = owner->scene()->createObject(name, owner);
  object->transform().setPosition(owner->transform().position());
  auto* source = object->addComponent<eng::AudioSource>();
  source->playOnAwake = false;
  source->minDistance = 10;
  source->spatialBlend = 1;
  source->dopplerLevel = 0;
  source->volume = volume;
  source->clip = clip;
  source->loop = loop;
  if (playNow) source->play();
  return source;
}

}  // namespace

void KoVehicleController::CreateAudioSources() {
  const VehicleSoundsClass& s = _sounds;
  engineSoundAUD = makeSource(*this, "Sound of engine", 0, s.engineSound, true, true);
  flashingSoundAUD = makeSource(*this, "Blinking Sound", 1, s.blinkingSound, true, true);
  if (eng::AudioSource* blink = flashingSoundAUD.get()) blink->stop();
  loopBlinkersOn = false;
  hornSoundAUD = makeSource(*this, "Sound of horn", 1, s.hornSound, false, false);
  sirenSoundAUD = makeSource(*this, "Sound of siren", 1, s.reverseSirenSound, true, false);
  handBrakeSoundAUD =
      makeSource(*this, "Sound of hand brake", 0.6f, s.handBrakeSound, false, false);
  handBrakeSoundWasPlayed = false;
  airBrakeSoundAUD =
      makeSource(*this, "Sound of air brake", s.volumeAirBrakeSound, s.airBrakeSound, false, false);
  beatsOnWheelSoundAUD = makeSource(*this, "Sound of wheel beats", s.volumeWheelImpact,
                                    s.wheelImpactSound, false, false);
  windSoundAUD = makeSource(*this, "Sound of wind", 0, s.windSound, true, false);
  skiddingSoundAUD =
      makeSource(*this, "Sound of skid", 1, _groundSounds.standardSkidSound, false, false);
  if (!s.collisionSounds.empty() && s.collisionSounds[0]) {
    const int pick = eng::Random::range(0, static_cast<int>(s.collisionSounds.size()));
    beatsSoundAUD = makeSource(*this, "Sound of beats", s.volumeCollisionSounds,
                               s.collisionSounds[static_cast<size_t>(pick)], false, false);
  }
  const auto& kinds = _groundSounds.groundSounds;
  groundSoundsAUD.assign(kinds.size(), nullptr);
  groundSoundsAUDSkid.assign(kinds.size(), nullptr);
  for (size_t i = 0; i < kinds.size(); ++i) {
    groundSoundsAUD[i] = makeSource(*this, "GroundSounds" + std::to_string(i), kinds[i].volumeSound,
                                    kinds[i].groundSound, true, false);
    groundSoundsAUDSkid[i] = makeSource(*this, "GroundSoundsSkid" + std::to_string(i),
                                        kinds[i].volumeSkid, kinds[i].skiddingSound, true, false);
  }
}

void KoVehicleController::SetEngineSoundPitch(float pitch) {
  if (!_sounds.engineSound) return;
  if (eng::AudioSource* engine = engineSoundAUD.get()) engine->pitch = pitch;
}

void KoVehicleController::VehicleSoundsFunction() {}

}  // namespace game
