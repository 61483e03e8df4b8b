#pragma once
namespace eng {
// Registers the interface's components and the font loader; called once at start-up.
void registerUiTypes();
}  // namespace eng
