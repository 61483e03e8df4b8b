#pragma once
namespace eng {
// Registers the renderer's components and resource loaders; called once at start-up.
void registerRenderTypes();
}  // namespace eng
