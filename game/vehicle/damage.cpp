// Collisions and damage of the vehicle. The contact flag that the in-air levelling reads is
// kept here; impact handling, life loss and mesh dents come with the damage model.
#include "engine/physics/collider.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

void KoVehicleController::onCollisionEnter(const eng::Collision& /*collision*/) {}

void KoVehicleController::onCollisionStay(const eng::Collision& /*collision*/) {
  colliding = true;
}

void KoVehicleController::onCollisionExit(const eng::Collision& /*collision*/) {
  colliding = false;
}

void KoVehicleController::RecordOriginalMeshes() {}

void KoVehicleController::RestoreOriginalMeshes() {}

void KoVehicleController::DeformMesh(size_t /*meshIndex*/, const eng::Vec3& /*contactPoint*/,
                                     const eng::Vec3& /*contactVelocity*/) {}

}  // namespace game
