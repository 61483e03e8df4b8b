#pragma once
// Exhaust smoke, damage smoke and wheel dust (`_particles`, `_groundParticles`).
// Set-up silences every emitter and makes one dust emitter per wheel and ground kind (under
// the wheel, from the `wheelDustParticle` template); each frame the exhaust follows the speed
// and throttle, the damage smoke the remaining life, and the dust the ground under each wheel.
// An emitter with emission off and nothing alive does no work.
namespace game {

class KoVehicleController;
class VehicleReport;

class VehicleParticles {
 public:
  // Damage smoke starts below this share of `damageSupported`, heavy at or below the second.
  static constexpr float kLightSmokeLife = 0.5f;
  static constexpr float kHeavySmokeLife = 0.3f;
  static constexpr float kLightSmokeRate = 1;   // particles per second
  static constexpr float kHeavySmokeRate = 50;  // particles per second

  // First frame: every emitter off, the dust emitters made.
  void setUp(KoVehicleController& vehicle);
  // Each frame after the visible wheels.
  void update(KoVehicleController& vehicle, float dt);
  bool enabled() const { return enabled_; }
  // Emitters with emission on after the last update.
  int emitting() const { return emitting_; }

 private:
  void updateSmoke(KoVehicleController& vehicle);
  void updateDust(KoVehicleController& vehicle);

  bool enabled_ = false;  // _particles.enableParticles as read on the first frame
  int emitting_ = 0;
  VehicleReport* report_ = nullptr;
};

}  // namespace game
