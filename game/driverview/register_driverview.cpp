/*
 * Hands the driver-view component types to the engine's registry in a single call.
 */
#include "game/driverview/register_driverview.h"

#include "engine/core/type_info.h"
#include "game/driverview/cam_config.h"
#include "game/driverview/camera_int.h"
#include "game/driverview/posic_camera.h"
#include "game/driverview/retrovisor_vehicle.h"
#include "game/driverview/wes_regulagem.h"

namespace game {

// Works on types only; no component is created here.
void registerDriverViewTypes() {
  eng::ComponentRegistry::add<CamConfig>();
  eng::ComponentRegistry::add<CameraInt>();
  eng::ComponentRegistry::add<PosicCamera>();
  eng::ComponentRegistry::add<WES_Regulagem>();
  eng::ComponentRegistry::add<RetrovisorVehicle>();
  // Declared in retrovisor_vehicle.h, which is why it has no include of its own.
  eng::ComponentRegistry::add<Mirrors>();
}

}  // namespace game
