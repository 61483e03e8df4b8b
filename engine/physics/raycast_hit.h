#pragma once
// A cast's hit as game code sees it.
#include "engine/math/types.h"

namespace eng {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

struct RaycastHit {
  Vec3 point{0, 0, 0};   // world, m
  Vec3 normal{0, 0, 0};  // unit, facing the cast
  float distance = 0;    // m along the cast
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, if any
  // The body's transform when the collider has a body, else the collider's own.
  Transform* transform = nullptr;
  GameObject* gameObject() const;
};

}  // namespace eng
