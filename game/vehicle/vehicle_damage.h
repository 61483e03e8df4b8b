#pragma once
// Collisions and damage: a hard contact start costs life, shakes the live camera, plays a
// crash clip and is collected as an impact; each physics step at most every 0.2 s (with
// jitter) the collected impacts become one averaged dent in the body meshes. The undeformed
// meshes are recorded when the vehicle is enabled and put back when it is disabled. The
// contact flag is what the in-air levelling reads.
#include <cstddef>
#include <vector>

#include "engine/math/types.h"
#include "game/vehicle/mesh_dent.h"

namespace eng {
struct Collision;
}

namespace game {

class KoVehicleController;
class VehicleReport;

class VehicleDamage {
 public:
  // Contacts at this relative speed or slower do nothing, m/s.
  static constexpr float kMinimumImpactSpeed = 5;
  // Life never drops below this.
  static constexpr float kLowestLife = 0.01f;

  // Enable: the undeformed vertices, when damage is on.
  void recordOriginalMeshes(KoVehicleController& vehicle);
  // Disable: the vertices put back.
  void restoreOriginalMeshes(KoVehicleController& vehicle);
  // First frame: whether damage applies (`_damage.enableDamage`).
  void start(KoVehicleController& vehicle);

  void collisionEnter(KoVehicleController& vehicle, const eng::Collision& collision);
  void collisionStay() { touching_ = true; }
  void collisionExit() { touching_ = false; }
  // The body touches something.
  bool touching() const { return touching_; }

  // Each physics step: impacts collected since the last pass become dents.
  void processImpacts(KoVehicleController& vehicle);
  bool enabled() const { return enabled_; }

  // Impacts collected and not yet turned into a dent; dent passes that moved vertices.
  int pendingImpacts() const { return impactCount_; }
  int dents() const { return dents_; }

  // Dents mesh `meshIndex` of `_damage.deformMesh.meshes` at a world contact point with a
  // world contact velocity, sized by the vehicle's speed; returns the mean displacement of the
  // moved vertices (0: none).
  float DeformMesh(KoVehicleController& vehicle, size_t meshIndex, const eng::Vec3& contactPoint,
                   const eng::Vec3& contactVelocity);

 private:
  // DeformMesh with the speed (km/h) that sizes the dent.
  float dent(KoVehicleController& vehicle, size_t meshIndex, const eng::Vec3& contactPoint,
             const eng::Vec3& contactVelocity, float kmh);

  bool enabled_ = false;
  bool touching_ = false;
  int impactCount_ = 0;
  int dents_ = 0;
  float impactKmh_ = 0;                   // fastest speed at an impact collected for the next pass
  float lastImpactTime_ = 0;              // s, game time of the last pass (jittered)
  eng::Vec3 impactPositionSum_{0, 0, 0};  // local contact points
  eng::Vec3 impactVelocitySum_{0, 0, 0};  // local contact velocities
  std::vector<MeshRest> originalMeshes_;  // one per deformable mesh, in list order
  std::vector<eng::Vec3> scratch_;        // working copy of one mesh's vertices
  VehicleReport* report_ = nullptr;
};

}  // namespace game
