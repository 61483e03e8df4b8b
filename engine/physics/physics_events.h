#pragma once
// Trigger and contact events, recorded during a physics step and read after it.
// Each event concerns one pair of colliders (a, b), a having the lower id. Enter, stay and
// exit are reported per pair, so two colliders of one body entering a trigger are two pairs.
#include <cstdint>

#include "engine/physics/physics_types.h"

namespace eng {

enum class PhysicsEventType : uint8_t { Enter, Stay, Exit };

struct ContactPointData {
  Vec3 point{0, 0, 0};   // world, m (midway between the two surfaces)
  Vec3 normal{0, 0, 0};  // unit, pointing from collider b towards collider a
  float separation = 0;  // m, negative while penetrating
};

struct PhysicsEvent {
  PhysicsEventType type = PhysicsEventType::Enter;
  bool trigger = false;  // either collider is a trigger: no contact points, no velocity
  ColliderId a, b;
  uint64_t userA = 0, userB = 0;          // the colliders' user data
  uint64_t bodyUserA = 0, bodyUserB = 0;  // user data of the bodies they belong to (0: none)
  // Velocity of b's body minus a's body (centres of mass, world, m/s), taken before the
  // step's contact impulses: the impact speed, not the speed after the bounce.
  Vec3 relativeVelocity{0, 0, 0};
  uint32_t firstPoint = 0;  // into PhysicsWorld::contactPoints()
  uint32_t pointCount = 0;  // 0 for triggers and exits
};

}  // namespace eng
