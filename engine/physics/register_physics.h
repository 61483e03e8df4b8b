#pragma once
namespace eng {
// Registers the physics components and the surface material loader (idempotent).
void registerPhysicsTypes();
}  // namespace eng
