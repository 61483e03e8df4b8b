// Vehicle sounds (see vehicle_sounds.h).
#include "game/vehicle/vehicle_sounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/drivetrain_math.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

namespace {

// Audio sources are heard at full volume within this distance, m.
constexpr float kSourceMinDistance = 10;
// The air brake arms when the brake passes kAirBrakeArm and hisses when it falls below
// kAirBrakeRelease; with automatic gears the pedal counts kAirBrakePedalGain times.
constexpr float kAirBrakeArm = 0.8f;
constexpr float kAirBrakeRelease = 0.4f;
constexpr float kAirBrakePedalGain = 1.5f;
// While a shift runs the engine pitch dips by this share, at this rate (1/s).
constexpr float kShiftPitchDip = 0.25f;
constexpr float kShiftPitchDipRate = 1.5f;
// A gear band narrower than this still divides safely, km/h.
constexpr float kNarrowestBandKmh = 0.001f;
// The engine pitch recovers towards kEngineLerpRateMax at this rate, 1/s.
constexpr float kEngineLerpRecovery = 2;
// Engine loop: volume from kEngineIdleVolume (no pedal) to full, following at kEngineLoopRate
// (1/s); the starter pitch is kStarterLoopPitch.
constexpr float kEngineIdleVolume = 0.35f;
constexpr float kEngineLoopRate = 5;
constexpr float kStarterLoopPitch = 0.7f;
// Wind: heard above kWindSpeed m/s, volume sensibility x speed - kWindVolumeOffset, at most
// kWindVolumeMax.
constexpr float kWindSpeed = 15;
constexpr float kWindVolumeOffset = 0.3f;
constexpr float kWindVolumeMax = 3;
// Rolling and skid sounds run while the vehicle is driven or faster than this, km/h.
constexpr float kGroundSoundsSpeedKmh = 0.1f;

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
  source->minDistance = kSourceMinDistance;
  source->spatialBlend = 1;
  source->dopplerLevel = 0;
  source->volume = volume;
  source->clip = clip;
  source->loop = loop;
  if (playNow) source->play();
  return source;
}

// Rate the engine pitch follows the revs within a gear band, 1/s; it drops to
// kEngineLerpRateMin below the band and recovers from there.
constexpr float kEngineLerpRateMax = 5;
constexpr float kEngineLerpRateMin = 1;
constexpr float kEngineLerpRateSettled = 4.9f;  // from here on the rate stays where it is
// Wheel-knock threshold: (ceiling - sensibilityWheelImpact) x wheel radius x this, m.
constexpr float kKnockSensitivityCeiling = 0.25f;
constexpr float kKnockPerRadius = 2.65f;
// A wheel moving less than this between two frames is the suspension settling, not a bump, m.
constexpr float kKnockSettling = 0.002f;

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

// What the vehicles' sounds did in this run, for the run report's "sound" section.
struct VehicleSoundStats {
  int vehicles = 0;           // vehicles whose sounds were set up
  int64_t wheelKnocks = 0;    // knock clips played
  int64_t crashSounds = 0;    // crash clips played
  double rollingSeconds = 0;  // vehicle-seconds with a rolling loop sounding
  double skidSeconds = 0;     // vehicle-seconds with a skid sounding
};

VehicleSoundStats& stats() {
  static VehicleSoundStats s;
  return s;
}

void fillReport(eng::ReportSection& section) {
  const VehicleSoundStats& s = stats();
  section.set("vehicles", s.vehicles);
  section.set("wheelKnocks", s.wheelKnocks);
  section.set("crashSounds", s.crashSounds);
  section.set("rollingSeconds", s.rollingSeconds);
  section.set("skidSeconds", s.skidSeconds);
}

}  // namespace

void VehicleSounds::setUp(KoVehicleController& v) {
  if (!report_.isRegistered()) {
    ++stats().vehicles;
    report_ = eng::RunReport::addSection("sound", fillReport);
  }
  const VehicleSoundsClass& s = v._sounds;
  blinkerPlaying_ = false;
  windPlaying_ = false;
  airBrakeArmed_ = false;
  engineLerpRate_ = kEngineLerpRateMax;
  const size_t groundKinds = v._groundSounds.groundSounds.size();
  groundEmitting_.assign(groundKinds, 0);
  groundBlocked_.assign(groundKinds, 0);
  groundSkidEmitting_.assign(groundKinds, 0);
  groundSkidBlocked_.assign(groundKinds, 0);

  engine_ = makeSource(v, "Sound of engine", 0, s.engineSound, true, true);
  // An engine that has not started turns at 0: a mixer fed from this loop's pitch (the
  // engine-sound bridge) stays silent until the starter turns, not at idle for the seconds
  // the pitch would take to fall from 1.
  if (eng::AudioSource* e = engine_.get()) e->pitch = 0;
  blinker_ = makeSource(v, "Blinking Sound", 1, s.blinkingSound, true, true);
  if (eng::AudioSource* blink = blinker_.get()) blink->stop();
  blinkerPlaying_ = false;
  horn_ = makeSource(v, "Sound of horn", 1, s.hornSound, false, false);
  siren_ = makeSource(v, "Sound of siren", 1, s.reverseSirenSound, true, false);
  handBrake_ = makeSource(v, "Sound of hand brake", 0.6f, s.handBrakeSound, false, false);
  handBrakeClickPlayed_ = false;
  airBrake_ =
      makeSource(v, "Sound of air brake", s.volumeAirBrakeSound, s.airBrakeSound, false, false);
  wheelKnock_ =
      makeSource(v, "Sound of wheel beats", s.volumeWheelImpact, s.wheelImpactSound, false, false);
  wind_ = makeSource(v, "Sound of wind", 0, s.windSound, true, false);
  skid_ = makeSource(v, "Sound of skid", 1, v._groundSounds.standardSkidSound, false, false);
  if (!s.collisionSounds.empty() && s.collisionSounds[0]) {
    const int pick = eng::Random::range(0, static_cast<int>(s.collisionSounds.size()));
    collision_ = makeSource(v, "Sound of beats", s.volumeCollisionSounds,
                            s.collisionSounds[static_cast<size_t>(pick)], false, false);
  }
  const auto& kinds = v._groundSounds.groundSounds;
  ground_.assign(kinds.size(), nullptr);
  groundSkid_.assign(kinds.size(), nullptr);
  for (size_t i = 0; i < kinds.size(); ++i) {
    ground_[i] = makeSource(v, "GroundSounds" + std::to_string(i), kinds[i].volumeSound,
                            kinds[i].groundSound, true, false);
    groundSkid_[i] = makeSource(v, "GroundSoundsSkid" + std::to_string(i), kinds[i].volumeSkid,
                                kinds[i].skiddingSound, true, false);
  }

  // Wheel knocks: each wheel's height now and the height change that knocks. The most
  // sensitive settings would give a threshold of 0 or below; it is floored at the suspension's
  // settling, so that they knock on the smallest bump but never on a standing vehicle.
  const size_t slots = 4 + v._wheels.extraWheels.size();
  lastHeight_.assign(slots, 0.0f);
  knockThreshold_.assign(slots, 0.0f);
  knocks_ = 0;
  const eng::Transform& tr = v.transform();
  for (size_t slot = 0; slot < slots; ++slot) {
    eng::WheelCollider* wc = v.wheelAt(slot);
    if (!wc) continue;  // an extra wheel without a collider keeps its slot and stays silent
    eng::Vec3 pos;
    eng::Quat rot;
    wc->getWorldPose(pos, rot);
    lastHeight_[slot] = tr.inverseTransformPoint(pos).y;
    knockThreshold_[slot] =
        std::max(kKnockSettling, (kKnockSensitivityCeiling - s.sensibilityWheelImpact) *
                                     (wc->radius * kKnockPerRadius));
  }
}

float VehicleSounds::wheelKnockThreshold(size_t slot) const {
  return slot < knockThreshold_.size() ? knockThreshold_[slot] : 0.0f;
}

void VehicleSounds::wheelKnocks(KoVehicleController& v) {
  eng::AudioSource* knock = wheelKnock_.get();
  if (!knock || !v._sounds.wheelImpactSound) return;
  const eng::Transform& tr = v.transform();
  const size_t slots = std::min(lastHeight_.size(), v.wheelColliderList.size());
  for (size_t slot = 0; slot < slots; ++slot) {
    eng::WheelCollider* wc = v.wheelAt(slot);
    if (!wc) continue;
    eng::Vec3 pos;
    eng::Quat rot;
    wc->getWorldPose(pos, rot);
    const float y = tr.inverseTransformPoint(pos).y;
    if (std::fabs(lastHeight_[slot] - y) > knockThreshold_[slot]) {
      knock->playOneShot();
      ++knocks_;
      ++stats().wheelKnocks;
    }
    lastHeight_[slot] = y;
  }
}

void VehicleSounds::playCollisionSound(const KoVehicleController& v) {
  const auto& clips = v._sounds.collisionSounds;
  eng::AudioSource* crash = collision_.get();
  if (!crash || clips.empty()) return;
  const int pick = eng::Random::range(0, static_cast<int>(clips.size()));
  const eng::AssetRef<eng::AudioClip>& clip = clips[static_cast<size_t>(pick)];
  if (!clip) return;
  crash->clip = clip;
  crash->playOneShot();
  ++stats().crashSounds;
}

void VehicleSounds::setEnginePitch(const KoVehicleController& v, float pitch) {
  if (!v._sounds.engineSound) return;
  if (eng::AudioSource* e = engine_.get()) e->pitch = pitch;
}

void VehicleSounds::update(KoVehicleController& v, float dt) {
  const VehicleSoundsClass& s = v._sounds;
  const bool driven = v.isDriven();
  const Pedal& pedal = v.pedal;
  const int currentGear = v.currentGear;
  const float KMh = v.KMh;
  const float E = s.speedOfEngineSound;

  // The air brake hisses when a firm brake is released.
  if (eng::AudioSource* air = airBrake_.get(); air && driven) {
    float amount;
    if (v.automaticGears) {
      amount =
          currentGear < 1 ? kAirBrakePedalGain * pedal.throttle : kAirBrakePedalGain * pedal.brake;
    } else {
      bool against = (currentGear < 0 && v.mediumRPM > 0) || (currentGear > 0 && v.mediumRPM < 0);
      amount = against ? pedal.amount : pedal.brake;
    }
    if (amount > kAirBrakeArm) airBrakeArmed_ = true;
    if (amount < kAirBrakeRelease && airBrakeArmed_) {
      if (!air->isPlaying()) air->playOneShot();
      airBrakeArmed_ = false;
    }
  }

  // Rolling and skid sounds while driven or moving; at a standstill nobody drives, rolling
  // stops at once and the skids fade.
  const bool moving = driven || KMh > kGroundSoundsSpeedKmh;
  if (!v._groundSounds.groundSounds.empty()) {
    if (moving) {
      groundRolling(v);
    } else {
      for (auto& h : ground_)
        if (eng::AudioSource* src = h.get(); src && src->isPlaying()) src->stop();
    }
  }
  if (v._groundSounds.standardSkidSound) {
    if (moving)
      skidding(v, dt);
    else
      fadeSkids(dt);
  }
  if (moving) {
    // Counted for the run report: only sources that are heard.
    auto sounding = [](const std::vector<int>& counts,
                       const std::vector<eng::Handle<eng::AudioSource>>& sources) {
      for (size_t i = 0; i < counts.size() && i < sources.size(); ++i)
        if (counts[i] > 0 && sources[i] && sources[i].get()->isPlaying()) return true;
      return false;
    };
    const eng::AudioSource* squeal = skid_.get();
    if (sounding(groundEmitting_, ground_)) stats().rollingSeconds += dt;
    if (sounding(groundSkidEmitting_, groundSkid_) || (squeal && squeal->isPlaying()))
      stats().skidSeconds += dt;
  }

  // The engine's target pitch from the speed within the gear's band.
  const float g =
      v.gearbox().shifting() ? 1 - kShiftPitchDip * std::min(1.0f, kShiftPitchDipRate * dt) : 1.0f;
  const float sog = v._vehicleTorque.speedOfGear;
  float P;
  if (currentGear <= 0) {
    float lo = band(v._vehicleTorque.minVelocityGears, 0, sog);
    float hi = std::max(band(v._vehicleTorque.maxVelocityGears, 0, sog), kNarrowestBandKmh);
    P = std::max(kIdlePitch, std::min(g * E * std::clamp(KMh, lo, std::max(lo, hi)) / hi, E));
  } else {
    const int n = currentGear;
    float lo = band(v._vehicleTorque.minVelocityGears, n - 1, sog);
    float hi = std::max(band(v._vehicleTorque.maxVelocityGears, n - 1, sog), kNarrowestBandKmh);
    float f = std::clamp(
        kTopGearPitchBase - kTopGearPitchDrop * n / std::max(1, v._vehicleTorque.numberOfGears),
        kTopGearPitchFloor, 1.0f);
    if (KMh < lo) {
      engineLerpRate_ = kEngineLerpRateMin;
      P = std::min(kIdlePitch, E);
    } else {
      if (engineLerpRate_ < kEngineLerpRateSettled)
        engineLerpRate_ = lerp01(engineLerpRate_, kEngineLerpRateMax, kEngineLerpRecovery * dt);
      P = std::max(kIdlePitch, std::min(g * E * f * std::clamp(KMh, lo, std::max(lo, hi)) / hi, E));
    }
  }

  // The engine loop: louder with the throttle, its pitch following the revs.
  if (eng::AudioSource* engine = engine_.get(); engine && s.engineSound) {
    if (v.theEngineIsRunning) {
      engine->volume =
          lerp01(engine->volume,
                 s.volumeOfTheEngineSound * std::clamp(pedal.amount, kEngineIdleVolume, 1.0f),
                 kEngineLoopRate * dt);
      if (v.handBrakeTrue || currentGear == 0)
        engine->pitch = lerp01(engine->pitch, std::max(kIdlePitch, std::min(v.pitchAUDforRPM, E)),
                               kEngineLoopRate * dt);
      else
        engine->pitch = lerp01(engine->pitch, P, engineLerpRate_ * dt);
    } else if (v.enableEngineSound) {
      engine->volume = s.volumeOfTheEngineSound;
      engine->pitch = lerp01(engine->pitch, kStarterLoopPitch, dt);
    } else {
      engine->volume = lerp01(engine->volume, 0, dt);
      engine->pitch = lerp01(engine->pitch, 0, dt);
    }
  }

  // Horn, hand brake and reverse siren, only while someone drives.
  if (driven) {
    if (eng::AudioSource* horn = horn_.get();
        horn && s.hornSound && v.hornIsOn && !horn->isPlaying()) {
      horn->playOneShot();
      v.startSequence(hornTimer(&v, s.hornSound->length()));
    }
    if (eng::AudioSource* hb = handBrake_.get(); hb && s.handBrakeSound) {
      if (!hb->isPlaying() && v.handBrakeTrue && !handBrakeClickPlayed_) {
        handBrakeClickPlayed_ = true;
        hb->playOneShot();
      }
      if (!v.handBrakeTrue && handBrakeClickPlayed_) handBrakeClickPlayed_ = false;
    }
    if (eng::AudioSource* siren = siren_.get(); siren && s.reverseSirenSound) {
      if (currentGear != -1)
        siren->stop();
      else if (!siren->isPlaying())
        siren->playOneShot();
    }
  }

  // Wind grows with speed above kWindSpeed.
  if (eng::AudioSource* wind = wind_.get(); wind && s.windSound) {
    eng::Rigidbody* body = v.ko_Rigidbody.get();
    float v = body ? glm::length(body->velocity()) : 0.0f;
    wind->volume = std::clamp(v * s.sensibilityWindSound - kWindVolumeOffset, 0.0f, kWindVolumeMax);
    if (v > kWindSpeed) {
      if (!wind->isPlaying() && !windPlaying_) {
        windPlaying_ = true;
        wind->play();
      }
    } else {
      windPlaying_ = false;
      wind->stop();
    }
  }

  // A wheel that jumps further than its threshold since the last frame knocks.
  wheelKnocks(v);

  // The blinker ticks while an indicator is on.
  if (eng::AudioSource* blink = blinker_.get(); blink && s.blinkingSound) {
    if (v.rightBlinkersOn || v.leftBlinkersOn) {
      if (!blink->isPlaying() && !blinkerPlaying_) {
        blinkerPlaying_ = true;
        blink->play();
      }
    } else {
      blink->stop();
      blinkerPlaying_ = false;
    }
  }
}

eng::AudioSource* VehicleSounds::engine() const {
  return engine_.get();
}

eng::AudioSource* VehicleSounds::horn() const {
  return horn_.get();
}

eng::AudioSource* VehicleSounds::standardSkid() const {
  return skid_.get();
}

eng::AudioSource* VehicleSounds::collision() const {
  return collision_.get();
}

eng::AudioSource* VehicleSounds::wheelKnock() const {
  return wheelKnock_.get();
}

void VehicleSounds::visit(eng::FieldVisitor& fv) {
  eng::field(fv, "speedLerpSound", engineLerpRate_);
}

}  // namespace game
