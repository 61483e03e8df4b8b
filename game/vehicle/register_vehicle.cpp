// Component registration of the vehicle subsystem.
#include "game/vehicle/register_vehicle.h"

#include "engine/core/type_info.h"
#include "game/vehicle/ko_ai_follow_target_example.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/ko_vs_gauges.h"
#include "game/vehicle/ko_vs_suspension_spring_mesh.h"
#include "game/vehicle/simple_rute_example.h"
#include "game/vehicle/velocimetro.h"

namespace game {

void registerVehicleTypes() {
  eng::ComponentRegistry::add<KoVehicleController>();
  eng::ComponentRegistry::add<KoAIFollowTargetExample>();
  eng::ComponentRegistry::add<SimpleRuteExample>();
  eng::ComponentRegistry::add<KoVSSuspensionSpringMesh>();
  eng::ComponentRegistry::add<KoVSGauges>();
  eng::ComponentRegistry::add<Velocimetro>();
}

}  // namespace game
