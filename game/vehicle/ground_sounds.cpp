// The sounds of the ground under the wheels: a rolling loop per kind of ground, the skid
// measurement with the standard tyre squeal, and the skid loop of each kind of ground.
#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/vehicle_sounds.h"

namespace game {

namespace {

// Rolling sounds stop below this body speed, m/s.
constexpr float kRollingSpeed = 2;
// Skid measurement, with S the skid-mark sensibility: a wheel counts as locked above
// kLockSpeedScale / S km/h when it turns slower than S x kLockRpmShare rpm; it spins below
// kSpinSpeedScale x clamp(S, 1, 3) km/h when its forward slip exceeds S x kSpinSlipShare.
constexpr float kLockSpeedScale = 75;
constexpr double kLockRpmShare = 0.3333333;
constexpr float kSpinSpeedScale = 20;
constexpr double kSpinSlipShare = 0.8333333;
// A wheel slower than kStoppedWheelRpm on a vehicle faster than kStoppedWheelSpeedKmh is locked.
constexpr float kStoppedWheelRpm = 5;
constexpr float kStoppedWheelSpeedKmh = 5;
// A spinning wheel squeals at this share of full slip.
constexpr float kSpinSlip = 0.8f;
// A sensibility of 0 or below (bad level data) is read as this: no skid ever starts.
constexpr float kSmallestSensibility = 0.001f;
// The standard squeal follows its target at kStandardSkidRate (1/s), stops below
// kStandardSkidStop, and a locked wheel keeps it at least at kLockedSkidShare of its volume.
constexpr float kStandardSkidRate = 7;
constexpr float kStandardSkidStop = 0.3f;
constexpr float kLockedSkidShare = 0.3f;
// The ground skids follow at kGroundSkidRate (1/s) and stop below kGroundSkidStop.
constexpr float kGroundSkidRate = 5;
constexpr float kGroundSkidStop = 0.6f;

float lerp01(float a, float b, float t) {
  return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

float sensibility(const KoVehicleController& v) {
  return std::max(v._skidMarks.sensibility, kSmallestSensibility);
}

// The volumes are given for full slip: a larger slip is not louder.
float volumeShare(float slip) {
  return std::clamp(slip, 0.0f, 1.0f);
}

}  // namespace

bool VehicleSounds::onGroundKind(KoVehicleController& v, size_t kind, const eng::WheelHit& hit,
                                 int& texture) {
  if (!hit.collider) return false;
  const GroundSoundsClass& g = v._groundSounds.groundSounds[kind];
  const auto mode = v._groundDetection;
  const bool all = mode == KoVehicleController::All;
  eng::GameObject* touched = hit.collider->gameObject();
  if ((all || mode == KoVehicleController::Tag) && !g.groundTag.empty() && touched &&
      touched->compareTag(g.groundTag))
    return true;
  if ((all || mode == KoVehicleController::PhysicMaterial) && g.physicMaterial &&
      g.physicMaterial == hit.collider->sharedMaterial)
    return true;
  if ((all || mode == KoVehicleController::TerrainTextureIndices) &&
      !g.terrainTextureIndices.empty()) {
    if (texture == -2) {
      eng::Terrain* terrain = v.activeTerrain_optional.get();
      texture = terrain && touched == terrain->gameObject()
                    ? v.GetDominantTerrainTextureInWorldPosition(hit.point)
                    : -1;
    }
    return texture != -1 &&
           std::find(g.terrainTextureIndices.begin(), g.terrainTextureIndices.end(), texture) !=
               g.terrainTextureIndices.end();
  }
  return false;
}

void VehicleSounds::groundRolling(KoVehicleController& v) {
  const auto& kinds = v._groundSounds.groundSounds;
  std::fill(groundEmitting_.begin(), groundEmitting_.end(), 0);
  std::fill(groundBlocked_.begin(), groundBlocked_.end(), 0);
  for (size_t slot = 0; slot < v.wheelColliderList.size(); ++slot) {
    eng::WheelCollider* wc = v.wheelAt(slot);
    if (!wc) continue;
    eng::WheelHit hit;
    const bool grounded = wc->getGroundHit(hit);
    int texture = -2;
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (!kinds[i].groundSound) continue;
      if (grounded && onGroundKind(v, i, hit, texture)) {
        ++groundEmitting_[i];
        if (eng::AudioSource* src = ground_[i].get(); src && !src->isPlaying()) src->play();
      } else {
        ++groundBlocked_[i];
      }
    }
  }
  const eng::Rigidbody* body = v.ko_Rigidbody.get();
  const bool slow = !body || glm::length(body->velocity()) < kRollingSpeed;
  for (size_t i = 0; i < kinds.size(); ++i) {
    eng::AudioSource* src = ground_[i].get();
    if (!src) continue;
    if ((groundBlocked_[i] > 0 && groundEmitting_[i] == 0) || slow) src->stop();
  }
}

void VehicleSounds::checkSkidForward(const KoVehicleController& v, float wheelRpm, float lockSpeed,
                                     float forwardSkid, float spinSpeed) {
  const double S = sensibility(v);
  // The wheel's speed, whichever way it turns: reversing fast is not a locked wheel.
  const float turning = std::fabs(wheelRpm);
  if (v.KMh > lockSpeed && S * kLockRpmShare > turning) forwardTempSkid_ = true;
  if (v.KMh < spinSpeed && S * kSpinSlipShare < forwardSkid) {
    forwardTempSkid_ = true;
    forwardHandBrakeSkid_ = true;
  }
  if (turning < kStoppedWheelRpm && v.KMh > kStoppedWheelSpeedKmh) {
    forwardTempSkid_ = true;
    forwardHandBrakeSkid_ = true;
  }
}

void VehicleSounds::skidding(KoVehicleController& v, float dt) {
  forwardTempSkid_ = false;
  forwardHandBrakeSkid_ = false;
  const float S = sensibility(v);
  const float lockSpeed = kLockSpeedScale / S;
  const float spinSpeed = kSpinSpeedScale * std::clamp(S, 1.0f, 3.0f);
  const float forwardWeight = v._skidMarks.forwordSensibility;

  float maxForward = 0, maxSideways = 0;
  const bool mainGrounded[4] = {v.wheelFDIsGrounded, v.wheelFEIsGrounded, v.wheelTDIsGrounded,
                                v.wheelTEIsGrounded};
  for (size_t slot = 0; slot < v.wheelColliderList.size(); ++slot) {
    eng::WheelCollider* wc = v.wheelAt(slot);
    WheelClass* record = v.wheelRecord(slot);
    if (!wc || !record) continue;
    if (slot < 4 ? !mainGrounded[slot] : !wc->isGrounded()) continue;
    eng::WheelHit hit;
    wc->getGroundHit(hit);
    record->sidewaysSkid = std::fabs(hit.sidewaysSlip);
    record->forwardSkid = std::fabs(hit.forwardSlip * forwardWeight);
    checkSkidForward(v, record->wheelColliderRPM, lockSpeed, record->forwardSkid, spinSpeed);
    maxForward = std::max(maxForward, record->forwardSkid);
    maxSideways = std::max(maxSideways, record->sidewaysSkid);
  }

  float slipForVolume = std::max(maxForward, maxSideways);
  const bool skidIsTrue = forwardTempSkid_ || slipForVolume > 1 / S;
  if (forwardHandBrakeSkid_) slipForVolume = kSpinSlip;
  const bool handled = groundSkidding(v, slipForVolume, skidIsTrue, dt);

  if (eng::AudioSource* skid = skid_.get()) {
    const float full = v._groundSounds.standardSkidVolume;
    if (!skidIsTrue || handled) {
      skid->volume = lerp01(skid->volume, 0, kStandardSkidRate * dt);
      if (skid->volume < kStandardSkidStop) skid->stop();
    } else {
      skid->volume =
          lerp01(skid->volume, volumeShare(slipForVolume) * full, kStandardSkidRate * dt);
      if (forwardTempSkid_ && skid->volume < kLockedSkidShare * full)
        skid->volume = lerp01(skid->volume, kLockedSkidShare * full, kStandardSkidRate * dt);
      if (!skid->isPlaying()) skid->play();
    }
  }
  if (v.groundedWheels == 0) silenceSkids();
}

bool VehicleSounds::groundSkidding(KoVehicleController& v, float slipForVolume, bool skidIsTrue,
                                   float dt) {
  const auto& kinds = v._groundSounds.groundSounds;
  std::fill(groundSkidEmitting_.begin(), groundSkidEmitting_.end(), 0);
  std::fill(groundSkidBlocked_.begin(), groundSkidBlocked_.end(), 0);
  const float S = sensibility(v);
  const float forwardWeight = v._skidMarks.forwordSensibility;
  int matches = 0, grounded = 0;
  for (size_t slot = 0; slot < v.wheelColliderList.size(); ++slot) {
    eng::WheelCollider* wc = v.wheelAt(slot);
    if (!wc) continue;
    eng::WheelHit hit;
    if (!wc->getGroundHit(hit)) continue;
    ++grounded;
    const float slip =
        std::max(std::fabs(hit.sidewaysSlip), std::fabs(hit.forwardSlip * forwardWeight));
    const bool enoughSlip = slip > 1 / S || skidIsTrue;
    int texture = -2;
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (!onGroundKind(v, i, hit, texture)) {
        ++groundSkidBlocked_[i];
        continue;
      }
      ++matches;
      eng::AudioSource* src = groundSkid_[i].get();
      if (enoughSlip && src) {
        src->volume = lerp01(src->volume, kinds[i].volumeSkid * volumeShare(slipForVolume),
                             kGroundSkidRate * dt);
        ++groundSkidEmitting_[i];
        if (!src->isPlaying()) src->play();
      } else {
        ++groundSkidBlocked_[i];
      }
    }
  }
  for (size_t i = 0; i < kinds.size(); ++i) {
    eng::AudioSource* src = groundSkid_[i].get();
    if (!src || groundSkidBlocked_[i] == 0 || groundSkidEmitting_[i] != 0) continue;
    src->volume = lerp01(src->volume, 0, kGroundSkidRate * dt);
    if (src->volume < kGroundSkidStop) src->stop();
  }
  return matches == grounded;
}

void VehicleSounds::fadeSkids(float dt) {
  if (eng::AudioSource* skid = skid_.get()) {
    skid->volume = lerp01(skid->volume, 0, kStandardSkidRate * dt);
    if (skid->volume < kStandardSkidStop) skid->stop();
  }
  for (auto& h : groundSkid_) {
    eng::AudioSource* src = h.get();
    if (!src) continue;
    src->volume = lerp01(src->volume, 0, kGroundSkidRate * dt);
    if (src->volume < kGroundSkidStop) src->stop();
  }
}

void VehicleSounds::silenceSkids() {
  if (eng::AudioSource* skid = skid_.get()) {
    skid->volume = 0;
    skid->stop();
  }
  for (auto& h : groundSkid_) {
    if (eng::AudioSource* src = h.get()) {
      src->volume = 0;
      src->stop();
    }
  }
}

}  // namespace game
