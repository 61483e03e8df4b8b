#pragma once
// Registers the environment's components (sun, fog, lightning, sky) so scene files can name them.
namespace game {

void registerSettingsTypes();

}  // namespace game
