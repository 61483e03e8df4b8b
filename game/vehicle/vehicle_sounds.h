#pragma once
// The vehicle's sounds: one audio source per clip that is set (children of the vehicle, made
// at set-up), and the per-frame voicing of the engine loop, air brake, horn, hand brake,
// reverse siren, wind and blinker. The wheel-knock thresholds are taken at set-up; rolling,
// skid and wheel-knock sounds are not voiced yet.
#include <cstddef>
#include <vector>

#include "engine/core/object.h"

namespace eng {
class AudioSource;
class FieldVisitor;
}  // namespace eng

namespace game {

class KoVehicleController;

class VehicleSounds {
 public:
  // Set-up: the audio sources, the per-ground bookkeeping and the wheel-knock thresholds.
  void setUp(KoVehicleController& vehicle);
  // Each frame, first of the per-frame concerns.
  void update(KoVehicleController& vehicle, float dt);
  // The engine loop's pitch, when the vehicle has an engine clip and source (the starter).
  void setEnginePitch(const KoVehicleController& vehicle, float pitch);
  // Entering (AI) or leaving: the hand brake set by the change makes no click.
  void silenceHandBrakeClick() { handBrakeClickPlayed_ = true; }
  // A crash: one of `_sounds.collisionSounds` at random on "Sound of beats", played once.
  void playCollision(const KoVehicleController& vehicle);
  eng::AudioSource* collision() const;

  eng::AudioSource* engine() const;
  eng::AudioSource* horn() const;
  // One per ground kind of `_groundSounds`; unset where that kind has no clip.
  const std::vector<eng::Handle<eng::AudioSource>>& groundSources() const { return ground_; }
  bool handBrakeClickPlayed() const { return handBrakeClickPlayed_; }
  // Rate the engine pitch follows the revs, 1/s.
  float engineLerpRate() const { return engineLerpRate_; }
  // Compression change of a main wheel's suspension that knocks (m); slot 0..3.
  float wheelKnockThreshold(size_t slot) const { return slot < 4 ? knockThreshold_[slot] : 0; }
  // "speedLerpSound" for dumps.
  void visit(eng::FieldVisitor& v);

 private:
  eng::Handle<eng::AudioSource> engine_, blinker_, horn_, collision_, wheelKnock_, skid_, wind_,
      airBrake_, siren_, handBrake_;
  std::vector<eng::Handle<eng::AudioSource>> ground_, groundSkid_;
  bool handBrakeClickPlayed_ = false;
  bool windPlaying_ = false;
  bool airBrakeArmed_ = false;  // a firm brake was pressed; its release hisses
  bool blinkerPlaying_ = false;
  float engineLerpRate_ = 5;
  std::vector<int> groundEmitting_, groundBlocked_, groundSkidEmitting_, groundSkidBlocked_;
  // Wheel-knock bookkeeping: rest height (vehicle-local y) and threshold per wheel.
  float restHeight_[4] = {0, 0, 0, 0};
  float knockThreshold_[4] = {0, 0, 0, 0};
  std::vector<float> extraRestHeight_, extraKnockThreshold_;
};

}  // namespace game
