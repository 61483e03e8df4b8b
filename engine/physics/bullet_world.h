#pragma once
// The Bullet objects behind a PhysicsWorld, with the hooks that give them our rules:
// pair filtering by layers and kinds, contact refresh only where something moved, the
// per-step drag, and the pre-solve velocity record. Internal to engine/physics.
#include <btBulletDynamicsCommon.h>

namespace eng {

class PhysicsWorld;
class PhysicsBody;
class PhysicsCollider;

// btCollisionObject user index values naming what the user pointer is.
enum ObjectTag : int { kTagNone = 0, kTagBody = 1, kTagCollider = 2 };

inline PhysicsBody* bodyOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == kTagBody ? static_cast<PhysicsBody*>(o->getUserPointer())
                                            : nullptr;
}
inline PhysicsCollider* colliderOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == kTagCollider ? static_cast<PhysicsCollider*>(o->getUserPointer())
                                                : nullptr;
}

class EngineDispatcher : public btCollisionDispatcher {
 public:
  EngineDispatcher(btCollisionConfiguration* config, PhysicsWorld* owner)
      : btCollisionDispatcher(config), owner_(owner) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

 private:
  PhysicsWorld* owner_;
};

class EngineFilterCallback : public btOverlapFilterCallback {
 public:
  explicit EngineFilterCallback(PhysicsWorld* owner) : owner_(owner) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

 private:
  PhysicsWorld* owner_;
};

class EngineDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  EngineDynamicsWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s,
                      btCollisionConfiguration* c, PhysicsWorld* owner)
      : btDiscreteDynamicsWorld(d, b, s, c), owner_(owner) {}

 protected:
  void internalSingleStepSimulation(btScalar timeStep) override;
  void solveConstraints(btContactSolverInfo& solverInfo) override;
  void integrateTransforms(btScalar timeStep) override;

 public:
  static bool pairAllowed(const PhysicsWorld* owner, const btCollisionObject* a,
                          const btCollisionObject* b);

 private:
  struct Clamped {
    btRigidBody* body;
    btVector3 linear, angular;
  };
  PhysicsWorld* owner_;
  btAlignedObjectArray<Clamped> clamped_;
};

struct BulletWorld {
  explicit BulletWorld(PhysicsWorld* owner);
  ~BulletWorld();

  btDefaultCollisionConfiguration config;
  EngineDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  EngineDynamicsWorld world;
  EngineFilterCallback filter;
};

}  // namespace eng
