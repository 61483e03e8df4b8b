/*
 * Adds the on-screen button and hold button components to the component registry.
 */
#include "engine/input/register_input.h"

#include "engine/core/type_info.h"
#include "engine/input/hold_button.h"
#include "engine/input/onscreen_button.h"

namespace eng {

void registerInputTypes() {
  ComponentRegistry::add<OnScreenButton>();
  ComponentRegistry::add<HoldButton>();
}

}  // namespace eng
