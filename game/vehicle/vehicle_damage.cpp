// Collisions and damage (see vehicle_damage.h).
#include "game/vehicle/vehicle_damage.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

namespace {
constexpr double kImpactPassInterval = 0.2;  // s between two hand-overs of collected impacts
constexpr float kImpactPassJitter = 0.4f;    // ± share of that interval added at random
constexpr float kDentSpeedSquared = 1.5f;    // (m/s)²: slower mean contacts leave no dent
constexpr float kDentVelocityScale = 0.02f;  // contact velocity to dent displacement, s
}  // namespace

void VehicleDamage::recordOriginalMeshes(KoVehicleController& /*vehicle*/) {}

void VehicleDamage::restoreOriginalMeshes(KoVehicleController& /*vehicle*/) {}

void VehicleDamage::start(const KoVehicleController& vehicle) {
  enabled_ = vehicle._damage.enableDamage;
}

void VehicleDamage::collisionEnter(KoVehicleController& /*vehicle*/,
                                   const eng::Collision& /*collision*/) {}

void VehicleDamage::processImpacts(KoVehicleController& vehicle) {
  if (vehicle._damage.deformMesh.meshes.empty() || !enabled_) return;
  const double now = eng::Time::time();
  if (now - static_cast<double>(lastImpactTime_) < kImpactPassInterval || impactCount_ < 1) return;
  const float n = static_cast<float>(impactCount_);
  impactPositionSum_ /= n;
  impactVelocitySum_ /= n;
  const eng::Transform& tr = vehicle.transform();
  eng::Vec3 contactVelocity(0, 0, 0);
  if (eng::math::sqrMagnitude(impactVelocitySum_) > kDentSpeedSquared)
    contactVelocity = tr.transformDirection(impactVelocitySum_) * kDentVelocityScale;
  if (contactVelocity != eng::Vec3(0, 0, 0)) {
    const eng::Vec3 contactPoint = tr.transformPoint(impactPositionSum_);
    for (size_t i = 0; i < vehicle._damage.deformMesh.meshes.size(); ++i)
      deformMesh(vehicle, i, contactPoint, contactVelocity);
  }
  impactCount_ = 0;
  impactPositionSum_ = {0, 0, 0};
  impactVelocitySum_ = {0, 0, 0};
  lastImpactTime_ =
      static_cast<float>(now) + static_cast<float>(kImpactPassInterval) *
                                    eng::Random::range(-kImpactPassJitter, kImpactPassJitter);
}

void VehicleDamage::deformMesh(KoVehicleController& /*vehicle*/, size_t /*meshIndex*/,
                               const eng::Vec3& /*contactPoint*/,
                               const eng::Vec3& /*contactVelocity*/) {}

}  // namespace game
