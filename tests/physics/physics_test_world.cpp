/*
 * Builds physics scenes in code. Each new collider or body is kept by a unique_ptr in one of two
 * vectors and handed out as a reference, which stays valid when the vector grows. box and ball
 * make a body, set its mass and use addCollider for the shape.
 */
#include "tests/physics/physics_test_world.h"

#include <cmath>

namespace eng::test {

PhysicsCollider& TestWorld::staticBox(Vec3 center, Vec3 halfExtents, Quat rotation) {
  colliders.push_back(std::make_unique<PhysicsCollider>(world, ShapeDesc::box(halfExtents),
                                                        RigidPose{center, rotation}, "static box"));
  return *colliders.back();
}

PhysicsCollider& TestWorld::ground(float height, float halfSize) {
  return staticBox(Vec3(0, height - 1.0f, 0), Vec3(halfSize, 1.0f, halfSize));
}

PhysicsCollider& TestWorld::addCollider(PhysicsBody& body, const ShapeDesc& shape,
                                        const RigidPose& local) {
  colliders.push_back(std::make_unique<PhysicsCollider>(world, shape, body.pose() * local, "part"));
  colliders.back()->attach(&body);
  // Set after attaching, because the pose is then relative to the body.
  colliders.back()->setPose(local);
  return *colliders.back();
}

PhysicsBody& TestWorld::box(Vec3 position, Vec3 halfExtents, float mass) {
  bodies.push_back(
      std::make_unique<PhysicsBody>(world, RigidPose{position, Quat(1, 0, 0, 0)}, "box"));
  PhysicsBody& b = *bodies.back();
  b.setMass(mass);
  addCollider(b, ShapeDesc::box(halfExtents));
  return b;
}

PhysicsBody& TestWorld::ball(Vec3 position, float radius, float mass) {
  bodies.push_back(
      std::make_unique<PhysicsBody>(world, RigidPose{position, Quat(1, 0, 0, 0)}, "ball"));
  PhysicsBody& b = *bodies.back();
  b.setMass(mass);
  addCollider(b, ShapeDesc::sphere(radius));
  return b;
}

void TestWorld::run(float seconds, float dt) {
  // Rounded, since a quotient just under a whole number would lose a step if cut off.
  int steps = int(std::lround(seconds / dt));
  for (int i = 0; i < steps; ++i) world.step(dt);
}

}  // namespace eng::test
