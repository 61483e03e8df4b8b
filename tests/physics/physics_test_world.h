#pragma once
// Small fixtures for physics tests: a world with ground, boxes and balls built in code.
#include <memory>
#include <vector>

#include "engine/physics/physics_body.h"
#include "engine/physics/physics_collider.h"
#include "engine/physics/physics_world.h"

namespace eng::test {

struct TestWorld {
  PhysicsWorld world;
  std::vector<std::unique_ptr<PhysicsCollider>> colliders;
  std::vector<std::unique_ptr<PhysicsBody>> bodies;

  // A static box; `center` is its centre.
  PhysicsCollider& staticBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat(1, 0, 0, 0));
  // Flat ground whose top is at y = height.
  PhysicsCollider& ground(float height = 0.0f, float halfSize = 200.0f);
  // A dynamic body with one box (or sphere when radius > 0) collider at its origin.
  PhysicsBody& box(Vec3 position, Vec3 halfExtents, float mass = 1.0f);
  PhysicsBody& ball(Vec3 position, float radius, float mass = 1.0f);
  PhysicsCollider& addCollider(PhysicsBody& body, const ShapeDesc& shape,
                               const RigidPose& local = {});
  void run(float seconds, float dt = 0.02f);
};

}  // namespace eng::test
