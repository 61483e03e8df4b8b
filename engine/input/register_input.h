#pragma once
namespace eng {
// Registers the input module's components (the on-screen button bridge) by type name.
void registerInputTypes();
}  // namespace eng
