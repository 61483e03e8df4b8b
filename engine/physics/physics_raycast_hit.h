#pragma once
// Result of a cast. The pointers are valid until colliders or bodies are destroyed; keep the
// id for longer.
#include "engine/physics/physics_types.h"

namespace eng {

class PhysicsCollider;
class PhysicsBody;

struct PhysicsRaycastHit {
  Vec3 point{0, 0, 0};   // world, m
  Vec3 normal{0, 0, 0};  // unit, surface normal facing the cast
  float distance = 0;    // m along the cast
  ColliderId colliderId;
  PhysicsCollider* collider = nullptr;
  PhysicsBody* body = nullptr;  // the body the collider belongs to, null for static colliders
};

}  // namespace eng
