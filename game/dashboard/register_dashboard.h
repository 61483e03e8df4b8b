#pragma once
// Registers the dashboard component types (the gauge panel, the stand-alone needle) so scene
// and template files can name them.
namespace game {

void registerDashboardTypes();

}  // namespace game
