#pragma once
// What a contact callback receives: the other side of the pair, the impact velocity from
// before the step's contact impulses, and the contact points. Valid during the callback.
#include <vector>

#include "engine/math/types.h"

namespace eng {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct ContactPoint {
  Vec3 point{0, 0, 0};   // world, m
  Vec3 normal{0, 0, 0};  // unit, from the other collider towards this one
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
  float separation = 0;  // m, negative while penetrating
};

struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // its body (null for a static collider)
  GameObject* gameObject = nullptr;  // the other side's body object, or its collider's object
  Transform* transform = nullptr;
  // The other body's velocity minus this body's (m/s), before the step's contact impulses.
  Vec3 relativeVelocity{0, 0, 0};
  std::vector<ContactPoint> contacts;  // empty on exit

  int contactCount() const { return int(contacts.size()); }
  ContactPoint getContact(int i) const {
    return i >= 0 && i < contactCount() ? contacts[size_t(i)] : ContactPoint{};
  }
};

}  // namespace eng
