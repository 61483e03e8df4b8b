// Skid marks: the entry points the vehicle calls at set-up and after each frame's work. The
// ring-buffer meshes are built by the skid-mark model; without a skid-mark shader there are
// none (the vehicle clears enableSkidMarksOnStart).
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

void KoVehicleController::SetSkidMarksValues() {}

void KoVehicleController::CheckGroundForSKidMarks() {}

}  // namespace game
