#pragma once
// The physics engine module: one PhysicsWorld for the application, stepped in the frame
// loop's fixed steps. Before each step it takes over transforms written by game code and
// the wheel colliders' fields; after it writes the bodies' poses into their transforms and
// delivers trigger and contact events to the components of the objects involved; after the
// frame's steps it writes interpolated poses.
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/engine_module.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/world_bounds.h"

namespace eng {

class PhysicsWorld;
class Rigidbody;
class Collider;
class Component;
class GameObject;
class PhysicsCollider;
class ConfigurableJoint;
class Physics2DWorld;

class PhysicsModule : public EngineModule {
 public:
  PhysicsModule();
  ~PhysicsModule() override;
  PhysicsModule(const PhysicsModule&) = delete;
  PhysicsModule& operator=(const PhysicsModule&) = delete;

  // The module in use, or null (components then do nothing, after one message).
  static PhysicsModule* current();
  PhysicsWorld& world() { return *world_; }
  Physics2DWorld& world2D() { return *world2D_; }
  // The scene's bounds; bodies that leave them are put back after each step.
  const WorldBounds& worldBounds() const { return bounds_; }

  const char* moduleName() const override { return "physics"; }
  void sceneLoaded(Scene& scene) override;
  void physicsStep(Scene& scene, float dt) override;
  void afterPhysics(Scene& scene, float alpha) override;

  // Registration by components.
  void add(Rigidbody* body);
  void remove(Rigidbody* body);
  void add(Collider* collider);
  void remove(Collider* collider);
  void add(ConfigurableJoint* joint);
  void remove(ConfigurableJoint* joint);
  // Delivers the exits caused by colliders leaving (disable, trigger flag, destroy) now,
  // while both sides still exist.
  void deliverPendingEvents();
  // Logs that a component found no physics module, once per run.
  static void reportMissing(const char* who);

  // Handle keys stored in engine objects' user data.
  static uint64_t keyOf(const Component* c);
  static Component* componentOf(uint64_t key);
  // The collider behind a key, or null (gone, or another kind of component). By the engine's
  // own type information: no dynamic_cast on the query and event paths.
  static Collider* colliderOf(uint64_t key);

 private:
  void deliver(const std::vector<PhysicsEvent>& events);
  void deliverOne(const PhysicsEvent& e, bool aSide);
  Collider* colliderFor(ColliderId id) const;

  std::unique_ptr<PhysicsWorld> world_;
  std::unique_ptr<Physics2DWorld> world2D_;
  WorldBounds bounds_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Collider*> colliders_;
  std::vector<ConfigurableJoint*> joints_;
  std::deque<Collision> collisions_;  // one per nesting level of deliveries (stable references)
  size_t depth_ = 0;
  bool bodiesSorted_ = true;
  int stepsThisFrame_ = 0;
  double accumulator_ = 0;  // s of frame time not yet stepped, for the interpolation fraction
};

}  // namespace eng
