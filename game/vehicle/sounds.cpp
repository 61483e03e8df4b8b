// Vehicle sounds: the audio sources made at set-up (one child object per clip that is set) and
// the per-frame voicing: engine loop, air brake, horn, hand brake, reverse siren, wind and
// blinker. Rolling, skid and wheel-knock sounds are not voiced yet.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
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

float lerp01(float a, float b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

// Band entry `i` of a gear table scaled to km/h; 0 when the table is shorter.
float band(const std::vector<int>& table, int i, float scale) {
  return i >= 0 && i < static_cast<int>(table.size()) ? table[static_cast<size_t>(i)] * scale
                                                      : 0.0f;
}

// The horn request clears itself one clip length after the horn starts.
eng::Sequence hornTimer(KoVehicleController* vehicle, float seconds) {
  co_await eng::wait(seconds);
  vehicle->hornIsOn = false;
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

void KoVehicleController::VehicleSoundsFunction() {
  const float dt = eng::Time::deltaTime();
  const VehicleSoundsClass& s = _sounds;
  const bool driven = isDriven();
  const float E = s.speedOfEngineSound;

  // 1. The air brake hisses when a firm brake is released.
  if (eng::AudioSource* air = airBrakeSoundAUD.get(); air && driven) {
    float amount;
    if (automaticGears) {
      amount = currentGear < 1 ? 1.5f * pedal.throttle : 1.5f * pedal.brake;
    } else {
      bool against = (currentGear < 0 && mediumRPM > 0) || (currentGear > 0 && mediumRPM < 0);
      amount = against ? pedal.amount : pedal.brake;
    }
    if (amount > 0.8f) boolTimeAirBrake = true;
    if (amount < 0.4f && boolTimeAirBrake) {
      if (!air->isPlaying()) air->playOneShot();
      boolTimeAirBrake = false;
    }
  }

  // 4. The engine's target pitch from the speed within the gear's band.
  const float g = (changinGears || changinGearsAuto) ? 1 - 0.25f * std::min(1.0f, 1.5f * dt) : 1.0f;
  const float sog = _vehicleTorque.speedOfGear;
  float P;
  if (currentGear <= 0) {
    float lo = band(_vehicleTorque.minVelocityGears, 0, sog);
    float hi = std::max(band(_vehicleTorque.maxVelocityGears, 0, sog), 0.001f);
    P = std::max(0.85f, std::min(g * E * std::clamp(KMh, lo, std::max(lo, hi)) / hi, E));
  } else {
    const int n = currentGear;
    float lo = band(_vehicleTorque.minVelocityGears, n - 1, sog);
    float hi = std::max(band(_vehicleTorque.maxVelocityGears, n - 1, sog), 0.001f);
    float f = std::clamp(1.05f - 0.3f * n / std::max(1, _vehicleTorque.numberOfGears), 0.7f, 1.0f);
    if (KMh < lo) {
      speedLerpSound = 1;
      P = std::min(0.85f, E);
    } else {
      if (speedLerpSound < 4.9f) speedLerpSound = lerp01(speedLerpSound, 5, 2 * dt);
      P = std::max(0.85f, std::min(g * E * f * std::clamp(KMh, lo, std::max(lo, hi)) / hi, E));
    }
  }

  // 5. The engine loop: louder with the throttle, its pitch following the revs.
  if (eng::AudioSource* engine = engineSoundAUD.get(); engine && s.engineSound) {
    if (theEngineIsRunning) {
      engine->volume = lerp01(
          engine->volume, s.volumeOfTheEngineSound * std::clamp(pedal.amount, 0.35f, 1.0f), 5 * dt);
      if (handBrakeTrue || currentGear == 0)
        engine->pitch = lerp01(engine->pitch, std::max(0.85f, std::min(pitchAUDforRPM, E)), 5 * dt);
      else
        engine->pitch = lerp01(engine->pitch, P, speedLerpSound * dt);
    } else if (enableEngineSound) {
      engine->volume = s.volumeOfTheEngineSound;
      engine->pitch = lerp01(engine->pitch, 0.7f, dt);
    } else {
      engine->volume = lerp01(engine->volume, 0, dt);
      engine->pitch = lerp01(engine->pitch, 0, dt);
    }
  }

  // 6. Horn, hand brake and reverse siren, only while someone drives.
  if (driven) {
    if (eng::AudioSource* horn = hornSoundAUD.get();
        horn && s.hornSound && hornIsOn && !horn->isPlaying()) {
      horn->playOneShot();
      startSequence(hornTimer(this, s.hornSound->length()));
    }
    if (eng::AudioSource* hb = handBrakeSoundAUD.get(); hb && s.handBrakeSound) {
      if (!hb->isPlaying() && handBrakeTrue && !handBrakeSoundWasPlayed) {
        handBrakeSoundWasPlayed = true;
        hb->playOneShot();
      }
      if (!handBrakeTrue && handBrakeSoundWasPlayed) handBrakeSoundWasPlayed = false;
    }
    if (eng::AudioSource* siren = sirenSoundAUD.get(); siren && s.reverseSirenSound) {
      if (currentGear != -1)
        siren->stop();
      else if (!siren->isPlaying())
        siren->playOneShot();
    }
  }

  // 7. Wind grows with speed above 15 m/s.
  if (eng::AudioSource* wind = windSoundAUD.get(); wind && s.windSound) {
    eng::Rigidbody* body = ko_Rigidbody.get();
    float v = body ? glm::length(body->velocity()) : 0.0f;
    wind->volume = std::clamp(v * s.sensibilityWindSound - 0.3f, 0.0f, 3.0f);
    if (v > 15) {
      if (!wind->isPlaying() && !windLoop) {
        windLoop = true;
        wind->play();
      }
    } else {
      windLoop = false;
      wind->stop();
    }
  }

  // 9. The blinker ticks while an indicator is on.
  if (eng::AudioSource* blink = flashingSoundAUD.get(); blink && s.blinkingSound) {
    if (rightBlinkersOn || leftBlinkersOn) {
      if (!blink->isPlaying() && !loopBlinkersOn) {
        loopBlinkersOn = true;
        blink->play();
      }
    } else {
      blink->stop();
      loopBlinkersOn = false;
    }
  }
}

}  // namespace game
