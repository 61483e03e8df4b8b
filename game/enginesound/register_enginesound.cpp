/*
 * Adds the engine-sound components to the registry; EngineSoundBridge, the base of both bridges,
 * is not registered itself.
 */
#include "game/enginesound/register_enginesound.h"

#include "engine/core/type_info.h"
#include "game/enginesound/ko_v_camera_dgn.h"
#include "game/enginesound/ko_v_dgn.h"
#include "game/enginesound/som_motor_novo.h"

namespace game {

void registerEngineSoundTypes() {
  eng::ComponentRegistry::add<SomMotorNovo>();
  eng::ComponentRegistry::add<KoV_DGN>();
  eng::ComponentRegistry::add<KoV_DGN_mob>();
  eng::ComponentRegistry::add<KoV_Camera_DGN>();
}

}  // namespace game
