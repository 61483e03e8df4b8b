// Vehicle particles (see vehicle_particles.h).
#include "game/vehicle/vehicle_particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene_loader.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/particle_system.h"
#include "game/vehicle/ground_kind.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/vehicle_report.h"

namespace game {

namespace {
// Exhaust start speed: idle, and with the throttle open (base plus a share of km/h), m/s.
constexpr float kExhaustIdleSpeed = 1.5f;
constexpr float kExhaustThrottleSpeed = 2.5f;
// With the throttle open at 60 km/h the start speed is 60 * 0.1 + 2.5 = 8.5 m/s.
constexpr float kExhaustSpeedPerKmh = 0.1f;
// The throttle counts as open beyond this pedal.
constexpr float kExhaustThrottle = 0.05f;
// Emission rate of the exhaust and of the dust, particles per second.
constexpr float kBaseRate = 1;

// Writes the flag only when it differs, but counts an emitter that is on in every call, so the
// total covers those that were already emitting.
void setEmission(eng::ParticleSystem& ps, bool on, int& emitting) {
  if (ps.emissionEnabled() != on) ps.setEmissionEnabled(on);
  if (on) ++emitting;
}
}  // namespace

// Has to run before the first update: it reads the enable flag once, so a later change of
// `enableParticles` has no effect here.
void VehicleParticles::setUp(KoVehicleController& vehicle) {
  enabled_ = vehicle._particles.enableParticles;
  if (eng::Scene* scene = vehicle.gameObject()->scene()) report_ = &VehicleReport::of(*scene);

  for (const auto& handle : vehicle._particles.damageSmoke) {
    eng::ParticleSystem* smoke = handle.get();
    if (!smoke) continue;
    smoke->stop(true);
    smoke->playOnAwake = false;
    smoke->emissionRate = kBaseRate;
    smoke->setEmissionEnabled(false);
  }
  for (const ExhaustSmokeClass& exhaust : vehicle._particles.exhaustSmoke) {
    eng::ParticleSystem* smoke = exhaust.smoke.get();
    if (!smoke) continue;
    smoke->emissionRate = kBaseRate;
    smoke->startSpeed = kExhaustIdleSpeed;
    smoke->playOnAwake = true;
    // The exhaust system is started here and afterwards switched through its emission flag alone;
    // updateSmoke never calls play() on it.
    smoke->play();
    smoke->setEmissionEnabled(enabled_);
  }

  // Dust: one silent emitter per ground kind and wheel, under the wheel's contact. A wheel
  // slot without a collider keeps an empty entry, so that entry j is always wheel j.
  eng::ParticleSystem* dustTemplate = vehicle.wheelDustParticle.get();
  // The dust does not depend on `enabled_`: a template and at least one ground kind are enough.
  if (!dustTemplate || vehicle._groundParticles.empty()) return;
  for (DustParticleClass& kind : vehicle._groundParticles) {
    kind.wheelDustList.clear();
    // With 3 ground kinds and 4 wheels this makes up to 12 emitters, one list of 4 per kind.
    for (size_t j = 0; j < vehicle.wheelColliderList.size(); ++j) {
      eng::WheelCollider* wheel = vehicle.wheelAt(j);
      if (!wheel) {
        kind.wheelDustList.emplace_back();
        continue;
      }
      eng::GameObject* copy = eng::instantiate(dustTemplate->gameObject(), wheel->gameObject());
      eng::ParticleSystem* dust = copy ? copy->getComponent<eng::ParticleSystem>() : nullptr;
      if (!dust) {
        // A failed copy also keeps an empty entry; without it the later wheels would move down one
        // index and updateDust would pair them with the wrong emitter.
        kind.wheelDustList.emplace_back();
        continue;
      }
      copy->transform().setLocalPosition(eng::Vec3(0, -wheel->radius, 0));
      if (!copy->activeSelf()) copy->setActive(true);
      dust->emissionRate = kBaseRate;
      eng::Color color = kind.particleColor;
      // An alpha of exactly 0 is taken as fully opaque, so a colour whose alpha was left at 0
      // still shows.
      if (color.a == 0) color.a = 1;
      dust->startColor = color;
      dust->playOnAwake = false;
      // Started now with emission off, because updateDust only toggles emission and moves the
      // emitter.
      if (!dust->isPlaying()) dust->play();
      dust->setEmissionEnabled(false);
      kind.wheelDustList.emplace_back(dust);
    }
  }
}

void VehicleParticles::update(KoVehicleController& vehicle, float /*dt*/) {
  // The count restarts each frame before both passes add to it; the report then keeps the highest
  // value seen.
  emitting_ = 0;
  if (enabled_) updateSmoke(vehicle);
  if (vehicle.wheelDustParticle) updateDust(vehicle);
  if (report_) report_->emittersMax = std::max(report_->emittersMax, emitting_);
}

void VehicleParticles::updateSmoke(KoVehicleController& vehicle) {
  if (vehicle.damage().enabled()) {
    const float supported = vehicle._damage.damageSupported;
    // A `damageSupported` of 0 or less counts as full life, which avoids the division and gives no
    // smoke. Life 40 of 100 is a share of 0.4 and smokes at rate 1; 20 of 100 is 0.2 and smokes at
    // 50.
    const float share = supported > 0 ? vehicle.vehicleLife / supported : 1.0f;
    for (const auto& handle : vehicle._particles.damageSmoke) {
      eng::ParticleSystem* smoke = handle.get();
      if (!smoke) continue;
      const bool on = share < kLightSmokeLife;
      if (on) {
        // setUp stopped this system, so turning emission on is not enough; it must be played
        // again.
        if (!smoke->isPlaying()) smoke->play();
        smoke->emissionRate = share > kHeavySmokeLife ? kLightSmokeRate : kHeavySmokeRate;
      }
      setEmission(*smoke, on, emitting_);
    }
  }
  // The absolute value lets input in either direction count as open throttle.
  const bool throttle = std::fabs(vehicle.verticalInput) > kExhaustThrottle;
  for (const ExhaustSmokeClass& exhaust : vehicle._particles.exhaustSmoke) {
    eng::ParticleSystem* smoke = exhaust.smoke.get();
    if (!smoke) continue;
    const bool on = vehicle.theEngineIsRunning && vehicle.KMh < exhaust.criticalVelocity;
    if (on)
      smoke->startSpeed =
          throttle ? vehicle.KMh * kExhaustSpeedPerKmh + kExhaustThrottleSpeed : kExhaustIdleSpeed;
    setEmission(*smoke, on, emitting_);
  }
}

void VehicleParticles::updateDust(KoVehicleController& vehicle) {
  auto& kinds = vehicle._groundParticles;
  if (kinds.empty()) return;
  for (size_t j = 0; j < vehicle.wheelColliderList.size(); ++j) {
    eng::WheelCollider* wheel = vehicle.wheelAt(j);
    eng::WheelHit hit;
    // The ground is queried once per wheel and the hit shared by all kinds; `hit` is read only
    // where `grounded` holds.
    const bool grounded = wheel && wheel->getGroundHit(hit);
    // Declared per wheel, so nothing carries over from the previous wheel's ground.
    DominantLayer layer;
    for (DustParticleClass& kind : kinds) {
      if (j >= kind.wheelDustList.size()) continue;
      eng::ParticleSystem* dust = kind.wheelDustList[j].get();
      if (!dust) continue;
      // The cheap tests come first, so the ground is matched only for a touching wheel above the
      // kind's speed. The loop does not stop at a match: two kinds that both fit emit together.
      const bool on = grounded && vehicle.KMh > kind.criticalVelocity &&
                      groundKindMatches(vehicle, hit, kind.groundTag, kind.physicMaterial,
                                        kind.terrainTextureIndices, layer);
      // Only an emitting emitter needs to follow the contact (its particles live in the world).
      if (on) dust->transform().setPosition(hit.point);
      // Also called when `on` is false, which is what ends the dust once a wheel lifts or slows
      // down.
      setEmission(*dust, on, emitting_);
    }
  }
}

}  // namespace game
