// Component registration of the vehicle subsystem (and of the dashboard it feeds).
#include "game/vehicle/register_vehicle.h"

#include "engine/core/type_info.h"
#include "game/dashboard/register_dashboard.h"
#include "game/vehicle/body_contact_report.h"
#include "game/vehicle/deformar.h"
#include "game/vehicle/examples/ko_ai_follow_target_example.h"
#include "game/vehicle/examples/simple_rute_example.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/ko_vs_suspension_spring_mesh.h"
#include "game/vehicle/system_mao.h"

namespace game {

// Adds the vehicle's component classes to the engine's registry one by one, then lets the
// dashboard register its own types, so this single call has to come before loading a scene that
// names any of them.
void registerVehicleTypes() {
  eng::ComponentRegistry::add<KoVehicleController>();
  eng::ComponentRegistry::add<KoAIFollowTargetExample>();
  eng::ComponentRegistry::add<SimpleRuteExample>();
  eng::ComponentRegistry::add<KoVSSuspensionSpringMesh>();
  eng::ComponentRegistry::add<System_Mao>();
  eng::ComponentRegistry::add<BodyContactReport>();
  eng::ComponentRegistry::add<Deformar>();
  registerDashboardTypes();
  // Called on VehicleLights itself and not through ComponentRegistry, unlike the component types
  // above.
  VehicleLights::registerReport();
}

}  // namespace game
