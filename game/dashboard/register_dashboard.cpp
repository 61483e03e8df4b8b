// Component registration of the dashboard.
#include "game/dashboard/register_dashboard.h"

#include "engine/core/type_info.h"
#include "game/dashboard/ko_vs_gauges.h"
#include "game/dashboard/velocimetro.h"

namespace game {

void registerDashboardTypes() {
  eng::ComponentRegistry::add<KoVSGauges>();
  eng::ComponentRegistry::add<Velocimetro>();
}

}  // namespace game
