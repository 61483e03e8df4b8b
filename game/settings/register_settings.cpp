/*
 * Adds six component types to the engine's component registry through a single function, which
 * keeps no state of its own and does nothing besides those calls.
 */
#include "game/settings/register_settings.h"

#include "engine/core/type_info.h"
#include "game/settings/fog_presets.h"
#include "game/settings/lightning.h"
#include "game/settings/sky_picker.h"
#include "game/settings/sun_cycle.h"

namespace game {

void registerSettingsTypes() {
  using eng::ComponentRegistry;
  ComponentRegistry::add<DiaNoite>();
  ComponentRegistry::add<LightFog>();
  ComponentRegistry::add<FogON>();
  ComponentRegistry::add<FogOFF>();
  ComponentRegistry::add<Lightning>();
  ComponentRegistry::add<ChangeSkybox>();
}

}  // namespace game
