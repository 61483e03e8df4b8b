#pragma once
// Collisions and damage: the contact flag the in-air levelling reads, impacts collected from
// collisions and handed to the mesh dents each physics step, and the undeformed meshes put back
// when the vehicle is disabled. Life loss and the dents come with the damage model.
#include <cstddef>
#include <vector>

#include "engine/math/types.h"

namespace eng {
struct Collision;
}

namespace game {

class KoVehicleController;

class VehicleDamage {
 public:
  // Enable: the undeformed vertices, when damage is on.
  void recordOriginalMeshes(KoVehicleController& vehicle);
  // Disable: the vertices put back.
  void restoreOriginalMeshes(KoVehicleController& vehicle);
  // First frame: whether damage applies (`_damage.enableDamage`).
  void start(const KoVehicleController& vehicle);

  void collisionEnter(KoVehicleController& vehicle, const eng::Collision& collision);
  void collisionStay() { touching_ = true; }
  void collisionExit() { touching_ = false; }
  // The body touches something.
  bool touching() const { return touching_; }

  // Each physics step: impacts collected since the last pass become dents.
  void processImpacts(KoVehicleController& vehicle);
  bool enabled() const { return enabled_; }

 private:
  // Dents one mesh at a world contact point with a world contact velocity.
  void deformMesh(KoVehicleController& vehicle, size_t meshIndex, const eng::Vec3& contactPoint,
                  const eng::Vec3& contactVelocity);

  bool enabled_ = false;
  bool touching_ = false;
  int impactCount_ = 0;
  float lastImpactTime_ = 0;              // s, game time of the last pass (jittered)
  eng::Vec3 impactPositionSum_{0, 0, 0};  // local contact points
  eng::Vec3 impactVelocitySum_{0, 0, 0};  // local contact velocities
  std::vector<std::vector<eng::Vec3>> originalMeshes_;
};

}  // namespace game
