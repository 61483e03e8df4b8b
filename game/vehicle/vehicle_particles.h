#pragma once
// Exhaust smoke, damage smoke and wheel dust (`_particles`, `_groundParticles`). The emitters
// are switched off at set-up and driven each frame once the particle model is in place.
namespace game {

class KoVehicleController;

class VehicleParticles {
 public:
  // First frame: every emitter off.
  void setUp(KoVehicleController& vehicle);
  // Each frame after the visible wheels.
  void update(KoVehicleController& vehicle, float dt);
  bool enabled() const { return enabled_; }

 private:
  bool enabled_ = false;  // _particles.enableParticles as read on the first frame
};

}  // namespace game
