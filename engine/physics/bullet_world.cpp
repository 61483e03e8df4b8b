#include "engine/physics/bullet_world.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

#include "engine/physics/physics_collider.h"
#include "engine/physics/physics_world.h"

namespace eng {

namespace {

constexpr float kDefaultFriction = 0.6f;
constexpr float kDefaultBounciness = 0.0f;

PhysicsCollider* shapeCollider(const btCollisionShape* s) {
  return s ? static_cast<PhysicsCollider*>(s->getUserPointer()) : nullptr;
}

// Children of compound bodies are filtered by their own layers, not only by the union the
// body shows the broadphase.
bool childPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  PhysicsCollider* ca = shapeCollider(a);
  PhysicsCollider* cb = shapeCollider(b);
  if (!ca || !cb || !ca->world()) return true;
  return ca->world()->layers().collides(ca->layer(), cb->layer());
}

// Per-point friction and restitution from the two colliders' materials: friction averaged,
// bounciness the larger of the two.
bool contactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                  const btCollisionObjectWrapper* w1, int, int) {
  // A compound child's wrapper carries the child shape itself, whose user pointer is the
  // collider; a standalone collider's object points at it directly.
  auto resolve = [](const btCollisionObjectWrapper* w) -> PhysicsCollider* {
    if (PhysicsCollider* c = colliderOf(w->getCollisionObject())) return c;
    return shapeCollider(w->getCollisionShape());
  };
  PhysicsCollider* c0 = resolve(w0);
  PhysicsCollider* c1 = resolve(w1);
  float f0 = kDefaultFriction, f1 = kDefaultFriction, b0 = kDefaultBounciness,
        b1 = kDefaultBounciness;
  if (c0 && c0->material()) {
    f0 = c0->material()->dynamicFriction;
    b0 = c0->material()->bounciness;
  }
  if (c1 && c1->material()) {
    f1 = c1->material()->dynamicFriction;
    b1 = c1->material()->bounciness;
  }
  cp.m_combinedFriction = std::max(0.0f, 0.5f * (f0 + f1));
  cp.m_combinedRestitution = std::clamp(std::max(b0, b1), 0.0f, 1.0f);
  return true;
}

}  // namespace

bool EngineDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  return owner_->pairAllowed(a, b) && owner_->pairNeedsUpdate(a, b);
}

bool EngineFilterCallback::needBroadphaseCollision(btBroadphaseProxy* a,
                                                   btBroadphaseProxy* b) const {
  return owner_->pairAllowed(static_cast<const btCollisionObject*>(a->m_clientObject),
                             static_cast<const btCollisionObject*>(b->m_clientObject));
}

void EngineDynamicsWorld::internalSingleStepSimulation(btScalar timeStep) {
  owner_->beforeInternalStep(float(timeStep));
  btDiscreteDynamicsWorld::internalSingleStepSimulation(timeStep);
}

void EngineDynamicsWorld::solveConstraints(btContactSolverInfo& solverInfo) {
  owner_->beforeSolve();
  btDiscreteDynamicsWorld::solveConstraints(solverInfo);
}

namespace {

// First hit of a continuous sweep: solid, allowed by our filter, approached (not left).
struct CcdSweep : btCollisionWorld::ClosestConvexResultCallback {
  CcdSweep(const PhysicsWorld* owner, const btCollisionObject* me, const btVector3& from,
           const btVector3& to)
      : ClosestConvexResultCallback(from, to), owner(owner), me(me), motion(to - from) {}
  const PhysicsWorld* owner;
  const btCollisionObject* me;
  btVector3 motion;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return other != me && other->hasContactResponse() &&
           EngineDynamicsWorld::pairAllowed(owner, me, other);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override {
    if (r.m_hitCollisionObject == me || !r.m_hitCollisionObject->hasContactResponse()) return 1;
    btVector3 n = normalInWorldSpace
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(motion) >= 0) return 1;  // moving away from it
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

bool EngineDynamicsWorld::pairAllowed(const PhysicsWorld* owner, const btCollisionObject* a,
                                      const btCollisionObject* b) {
  return owner->pairAllowed(a, b);
}

void EngineDynamicsWorld::integrateTransforms(btScalar timeStep) {
  // Bullet sweeps only bodies of convex shape; ours are compounds. Sweep them here and let
  // Bullet move each one only as far as its first hit (its velocity is scaled for the
  // integration and restored after), so the next step's contacts stop it.
  clamped_.resize(0);
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (!body->isActive() || body->isStaticOrKinematicObject() ||
        body->getCollisionShape()->isConvex())
      continue;
    btScalar threshold = body->getCcdSquareMotionThreshold();
    if (threshold <= 0) continue;
    btTransform predicted;
    body->predictIntegratedTransform(timeStep, predicted);
    const btTransform& start = body->getWorldTransform();
    if ((predicted.getOrigin() - start.getOrigin()).length2() <= threshold) continue;
    predicted.setBasis(start.getBasis());
    CcdSweep sweep(owner_, body, start.getOrigin(), predicted.getOrigin());
    btSphereShape sphere(body->getCcdSweptSphereRadius());
    convexSweepTest(&sphere, start, predicted, sweep, getDispatchInfo().m_allowedCcdPenetration);
    if (!sweep.hasHit() || sweep.m_closestHitFraction >= 1) continue;
    clamped_.push_back({body, body->getLinearVelocity(), body->getAngularVelocity()});
    body->setLinearVelocity(body->getLinearVelocity() * sweep.m_closestHitFraction);
    body->setAngularVelocity(body->getAngularVelocity() * sweep.m_closestHitFraction);
  }
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
  for (int i = 0; i < clamped_.size(); ++i) {
    clamped_[i].body->setLinearVelocity(clamped_[i].linear);
    clamped_[i].body->setAngularVelocity(clamped_[i].angular);
  }
}

BulletWorld::BulletWorld(PhysicsWorld* owner)
    : dispatcher(&config, owner),
      world(&dispatcher, &broadphase, &solver, &config, owner),
      filter(owner) {
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Static colliders are re-bounded only when they move (see PhysicsCollider::setPose).
  world.setForceUpdateAllAabbs(false);
  gCompoundChildShapePairCallback = childPairAllowed;
  gCompoundCompoundChildShapePairCallback = childPairAllowed;
  gContactAddedCallback = contactAdded;
}

BulletWorld::~BulletWorld() = default;

}  // namespace eng
