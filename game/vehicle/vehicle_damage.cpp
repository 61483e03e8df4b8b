// Collisions and damage (see vehicle_damage.h).
#include "game/vehicle/vehicle_damage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/vehicle_report.h"

namespace game {

namespace {
constexpr double kImpactPassInterval = 0.2;  // s between two hand-overs of collected impacts
constexpr float kImpactPassJitter = 0.4f;    // ± share of that interval added at random
constexpr float kDentSpeedSquared = 1.5f;    // (m/s)²: slower mean contacts leave no dent
constexpr float kDentVelocityScale = 0.02f;  // contact velocity to dent displacement, s
// A contact point counts for a dent when the body moves into the other side faster than this
// (m/s along the contact normal), or when the impact's squared speed exceeds the next value.
constexpr float kDentClosingSpeed = -0.6f;
constexpr float kDentImpactSpeedSquared = 3;
// Dent reach and depth grow with speed: by this share per km/h and unit of the record's
// value, by at most the cap share.
constexpr float kDentGrowthPerKmh = 0.018f;
constexpr float kDentGrowthCap = 0.7f;
// The dent's falloff reaches this far past its squared reach (as a multiple of it).
constexpr float kDentFalloffEnd = 1.2f;
// No vertex moves farther from its rest position than this multiple of `hitDamage`.
constexpr float kDentLimitPerHitDamage = 2;

float grown(float value, float kmh) {
  return value * (1 + eng::math::clamp(kmh * value * kDentGrowthPerKmh, 0, kDentGrowthCap));
}
}  // namespace

void VehicleDamage::recordOriginalMeshes(KoVehicleController& vehicle) {
  const auto& meshes = vehicle._damage.deformMesh.meshes;
  if (originalMeshes_.size() != meshes.size()) originalMeshes_.resize(meshes.size());
  for (size_t i = 0; i < meshes.size(); ++i) {
    eng::MeshFilter* holder = meshes[i].get();
    // The drawn mesh is still the shared, undented one; the holder's own copy is made on the
    // first dent. A record of the same holder is kept (its mesh was put back on disable).
    if (holder && holder->sharedMesh() && originalMeshes_[i].owner != holder)
      originalMeshes_[i].record(*holder->sharedMesh(), holder);
  }
}

void VehicleDamage::restoreOriginalMeshes(KoVehicleController& vehicle) {
  const auto& meshes = vehicle._damage.deformMesh.meshes;
  for (size_t i = 0; i < meshes.size() && i < originalMeshes_.size(); ++i) {
    eng::MeshFilter* holder = meshes[i].get();
    if (holder && holder->hasOwnMesh() && originalMeshes_[i].owner == holder)
      restoreMesh(*holder->mesh(), originalMeshes_[i]);
  }
}

void VehicleDamage::start(KoVehicleController& vehicle) {
  enabled_ = vehicle._damage.enableDamage;
  if (eng::Scene* scene = vehicle.gameObject()->scene()) report_ = &VehicleReport::of(*scene);
}

void VehicleDamage::collisionEnter(KoVehicleController& vehicle, const eng::Collision& collision) {
  if (collision.contacts.empty()) return;
  const eng::Vec3 relative = collision.relativeVelocity;
  const float speed = glm::length(relative);
  if (!(speed > kMinimumImpactSpeed)) return;
  // A vehicle carried by another object (a trailer on its truck) does not crash into it.
  if (eng::Transform* parent = vehicle.transform().parent()) {
    const eng::Collider* first = collision.contacts[0].thisCollider;
    if (first && first->gameObject() == parent->gameObject()) return;
  }

  // The live camera shakes by its style (only a driven player's camera is live).
  if (vehicle._vehicleState == KoVehicleController::isPlayer &&
      !vehicle._cameras.vehicleCameras.empty() && vehicle._cameras.cameraSettings.impactTremor > 0)
    vehicle.cameras().shakeForImpact(vehicle);

  if (enabled_) {
    const float before = vehicle.vehicleLife;
    vehicle.vehicleLife = std::max(kLowestLife, before - speed);
    if (report_) {
      ++report_->impacts;
      report_->lifeLost += static_cast<double>(before - vehicle.vehicleLife);
      if (vehicle._damage.damageSupported > 0)
        report_->lowestLifeShare =
            std::min(report_->lowestLifeShare,
                     static_cast<double>(vehicle.vehicleLife / vehicle._damage.damageSupported));
    }
  }
  vehicle.sounds().playCollisionSound(vehicle);

  if (vehicle._damage.deformMesh.meshes.empty() || !enabled_) return;
  const eng::Rigidbody* body = vehicle.ko_Rigidbody.get();
  eng::Vec3 pointSum(0, 0, 0);
  int counted = 0;
  const bool fastImpact = glm::dot(relative, relative) > kDentImpactSpeedSquared;
  for (const eng::ContactPoint& contact : collision.contacts) {
    const eng::Vec3 pointVelocity =
        body ? body->getPointVelocity(contact.point) : eng::Vec3(0, 0, 0);
    if (glm::dot(pointVelocity, contact.normal) < kDentClosingSpeed || fastImpact) {
      pointSum += contact.point;
      ++counted;
    }
  }
  if (counted == 0) return;
  const eng::Transform& tr = vehicle.transform();
  // The first impact of a crash holds the pass back for one interval, so that the impacts of
  // the same crash (a second contact a few steps later) merge into its dent.
  if (impactCount_ == 0)
    lastImpactTime_ = std::max(lastImpactTime_, static_cast<float>(eng::Time::time()));
  // The dent grows with the speed of the crash, not with what is left of it at the pass.
  impactKmh_ = std::max(impactKmh_, vehicle.KMh);
  ++impactCount_;
  impactPositionSum_ += tr.inverseTransformPoint(pointSum / static_cast<float>(counted));
  impactVelocitySum_ += tr.inverseTransformDirection(relative);
}

void VehicleDamage::processImpacts(KoVehicleController& vehicle) {
  if (vehicle._damage.deformMesh.meshes.empty() || !enabled_) return;
  const double now = eng::Time::time();
  if (now - static_cast<double>(lastImpactTime_) < kImpactPassInterval || impactCount_ < 1) return;
  const float n = static_cast<float>(impactCount_);
  impactPositionSum_ /= n;
  impactVelocitySum_ /= n;
  const eng::Transform& tr = vehicle.transform();
  if (eng::math::sqrMagnitude(impactVelocitySum_) > kDentSpeedSquared) {
    const eng::Vec3 contactVelocity =
        tr.transformDirection(impactVelocitySum_) * kDentVelocityScale;
    const eng::Vec3 contactPoint = tr.transformPoint(impactPositionSum_);
    bool moved = false;
    for (size_t i = 0; i < vehicle._damage.deformMesh.meshes.size(); ++i)
      moved =
          dent(vehicle, i, contactPoint, contactVelocity, std::max(vehicle.KMh, impactKmh_)) > 0 ||
          moved;
    if (moved) {
      ++dents_;
      if (report_) ++report_->dents;
    }
  }
  impactCount_ = 0;
  impactKmh_ = 0;
  impactPositionSum_ = {0, 0, 0};
  impactVelocitySum_ = {0, 0, 0};
  lastImpactTime_ =
      static_cast<float>(now) + static_cast<float>(kImpactPassInterval) *
                                    eng::Random::range(-kImpactPassJitter, kImpactPassJitter);
}

float VehicleDamage::DeformMesh(KoVehicleController& vehicle, size_t meshIndex,
                                const eng::Vec3& contactPoint, const eng::Vec3& contactVelocity) {
  return dent(vehicle, meshIndex, contactPoint, contactVelocity, vehicle.KMh);
}

float VehicleDamage::dent(KoVehicleController& vehicle, size_t meshIndex,
                          const eng::Vec3& contactPoint, const eng::Vec3& contactVelocity,
                          float kmh) {
  const DeformMeshClass& deform = vehicle._damage.deformMesh;
  if (meshIndex >= deform.meshes.size()) return 0;
  eng::MeshFilter* holder = deform.meshes[meshIndex].get();
  if (!holder || !holder->sharedMesh()) return 0;
  if (originalMeshes_.size() != deform.meshes.size()) originalMeshes_.resize(deform.meshes.size());
  MeshRest& rest = originalMeshes_[meshIndex];
  if (rest.owner != holder) rest.record(*holder->sharedMesh(), holder);
  eng::Mesh* mesh = holder->mesh();  // this holder's own copy from now on
  if (!mesh) return 0;
  mesh->markDynamic();

  const eng::Transform& meshTransform = holder->transform();
  const eng::Vec3 contact = meshTransform.inverseTransformPoint(contactPoint);
  eng::Vec3 direction(0, 0, 0);
  if (deform.warpToTheCenter) {
    // Towards the centre of mass: its object when there is one, else the body's own.
    eng::Vec3 centre = vehicle.transform().position();
    if (eng::GameObject* com = vehicle._vehiclePhysicStabilizers.centerOfMass.get())
      centre = com->transform().position();
    else if (const eng::Rigidbody* body = vehicle.ko_Rigidbody.get())
      centre = body->worldCenterOfMass();
    const eng::Vec3 outward = contactPoint - centre;
    const float length = glm::length(outward);
    if (length > 1e-6f) direction = meshTransform.inverseTransformDirection(-outward / length);
  } else {
    direction = meshTransform.inverseTransformDirection(contactVelocity);
  }

  const float reach = grown(deform.areaOfDeformation, kmh);
  const DentShape shape{.squaredReach = reach,
                        .falloffEnd = kDentFalloffEnd * reach,
                        .falloffSpan = reach,
                        .depth = grown(deform.hitDamage, kmh),
                        .maxDisplacement = kDentLimitPerHitDamage * deform.hitDamage};
  const float mean = dentMesh(*mesh, rest.vertices, contact, direction, shape, scratch_);
  if (mean > 0) rest.dented = true;
  return mean;
}

}  // namespace game
