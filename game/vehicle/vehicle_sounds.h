#pragma once
// The vehicle's sounds: one audio source per clip that is set (children of the vehicle, made
// at set-up), and the per-frame voicing of the engine loop, air brake, horn, hand brake,
// reverse siren, wind, wheel knocks, blinker, the rolling and skid sounds of each kind of
// ground (ground_sounds.cpp) and the crash on an impact (called by the damage concern).
#include <cstddef>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/run_report.h"

namespace eng {
class AudioSource;
class FieldVisitor;
class WheelCollider;
struct WheelHit;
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
  // An impact (the damage concern decides what counts): one of the vehicle's crash clips,
  // chosen at random, on the crash source. Nothing without crash clips.
  void playCollisionSound(const KoVehicleController& vehicle);

  eng::AudioSource* engine() const;
  eng::AudioSource* horn() const;
  eng::AudioSource* standardSkid() const;
  eng::AudioSource* collision() const;
  eng::AudioSource* wheelKnock() const;
  // One per ground kind of `_groundSounds`; unset where that kind has no clip.
  const std::vector<eng::Handle<eng::AudioSource>>& groundSources() const { return ground_; }
  const std::vector<eng::Handle<eng::AudioSource>>& groundSkidSources() const {
    return groundSkid_;
  }
  bool handBrakeClickPlayed() const { return handBrakeClickPlayed_; }
  // Rate the engine pitch follows the revs, 1/s.
  float engineLerpRate() const { return engineLerpRate_; }
  // Height change of a wheel between two frames that knocks (m); slot 0..3 main wheels, then
  // the extra wheels. Never negative.
  float wheelKnockThreshold(size_t slot) const;
  // Wheel knocks played since set-up (for the run report and tests).
  int wheelKnocks() const { return knocks_; }
  // This frame: a wheel locks or spins (the skid measurement's two flags).
  bool wheelLocksOrSpins() const { return forwardTempSkid_; }
  bool wheelSpinsSlowly() const { return forwardHandBrakeSkid_; }
  // "speedLerpSound" for dumps.
  void visit(eng::FieldVisitor& v);

 private:
  // Rolling sounds of every ground kind for the wheels of the vehicle.
  void groundRolling(KoVehicleController& v);
  // Slip measurement and the standard skid sound; then the ground-specific skid sounds.
  void skidding(KoVehicleController& v, float dt);
  // Ground-specific skid sounds; true when every grounded wheel stands on a known kind.
  bool groundSkidding(KoVehicleController& v, float slipForVolume, bool skidIsTrue, float dt);
  // The lock and spin tests of one wheel.
  void checkSkidForward(const KoVehicleController& v, float wheelRpm, float lockSpeed,
                        float forwardSkid, float spinSpeed);
  // Fades the standard skid (rate 7/s, stops below 0.3) and every ground skid (rate 5/s,
  // stops below 0.6).
  void fadeSkids(float dt);
  void silenceSkids();
  void wheelKnocks(KoVehicleController& v);
  // Whether the wheel's contact is ground kind `kind` of `_groundSounds` by the vehicle's
  // detection mode. `texture` caches the dominant terrain layer of this contact (-2: unread).
  bool onGroundKind(KoVehicleController& v, size_t kind, const eng::WheelHit& hit, int& texture);

  eng::Handle<eng::AudioSource> engine_, blinker_, horn_, collision_, wheelKnock_, skid_, wind_,
      airBrake_, siren_, handBrake_;
  std::vector<eng::Handle<eng::AudioSource>> ground_, groundSkid_;
  bool handBrakeClickPlayed_ = false;
  bool windPlaying_ = false;
  bool airBrakeArmed_ = false;  // a firm brake was pressed; its release hisses
  bool blinkerPlaying_ = false;
  bool forwardTempSkid_ = false;
  bool forwardHandBrakeSkid_ = false;
  float engineLerpRate_ = 5;
  int knocks_ = 0;
  std::vector<int> groundEmitting_, groundBlocked_, groundSkidEmitting_, groundSkidBlocked_;
  // Wheel-knock bookkeeping per wheel slot (main wheels, then extras): the vehicle-local
  // height at the previous frame and the height change that knocks.
  std::vector<float> lastHeight_, knockThreshold_;
  eng::ReportRegistration report_;  // last
};

}  // namespace game
