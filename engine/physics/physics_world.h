#pragma once
// The physics world over Bullet: fixed steps driven from outside, gravity, the layer
// collision matrix, trigger and contact events per collider pair, and scene queries.
//
// A step: accumulated forces and impulses are handed to the bodies, the wheel colliders run
// their suspension casts and tire sub-steps, Bullet integrates once, then contacts and
// trigger overlaps are compared with the previous step into enter / stay / exit events,
// readable through events() until the next step.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/layer_matrix.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/physics_raycast_hit.h"
#include "engine/physics/physics_types.h"

class btCollisionObject;

namespace eng {

class PhysicsBody;
class PhysicsCollider;
class WheelVehicle;
class PairTracker;
struct BulletWorld;

// What a query considers: layers in `layerMask`, triggers by `triggers`, and never the
// colliders of `ignoreBody`.
struct QueryFilter {
  uint32_t layerMask = kDefaultRaycastLayers;
  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal;
  const PhysicsBody* ignoreBody = nullptr;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();  // bodies and colliders still alive are cut loose and become inert
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- settings ---
  void setGravity(Vec3 metresPerSecondSquared);
  Vec3 gravity() const { return gravity_; }
  void setIgnoreLayerCollision(int layerA, int layerB, bool ignore);
  bool getIgnoreLayerCollision(int layerA, int layerB) const {
    return !layers_.collides(layerA, layerB);
  }
  const LayerMatrix& layers() const { return layers_; }
  // Whether queries with QueryTriggerInteraction::UseGlobal report triggers (default true).
  void setQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
  bool queriesHitTriggers() const { return queriesHitTriggers_; }

  // --- stepping ---
  // One step of dt seconds (0 < dt <= 1); anything else is logged and skipped.
  void step(float dt);
  uint64_t stepCount() const { return stepIndex_; }
  float lastStepLength() const { return lastDt_; }
  // Fraction (0 … 1) of a step that per-frame time has run past the last step; bodies
  // interpolate their render poses with it.
  void setInterpolationAlpha(float alpha);
  float interpolationAlpha() const { return alpha_; }

  // --- events of the last step ---
  const std::vector<PhysicsEvent>& events() const { return events_; }
  const std::vector<ContactPointData>& contactPoints() const { return points_; }
  // Exits caused since the last step by disabling, re-flagging or destroying colliders.
  // They are also put at the front of the next step's events unless taken here first.
  void takePendingEvents(std::vector<PhysicsEvent>& out);

  // --- lookup ---
  PhysicsCollider* collider(ColliderId id) const;
  int bodyCount() const { return int(bodies_.size()); }
  PhysicsBody* body(int index) const { return bodies_[size_t(index)]; }

  // --- queries; directions need not be normalised; a zero direction finds nothing ---
  bool raycast(Vec3 origin, Vec3 direction, float maxDistance, PhysicsRaycastHit* hit,
               const QueryFilter& filter = {}) const;
  // Every collider along the ray once (its nearest hit), sorted by distance. Returns the count.
  int raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                 std::vector<PhysicsRaycastHit>& out, const QueryFilter& filter = {}) const;
  // First hit between two points, trigger or not (as the filter allows).
  bool linecast(Vec3 start, Vec3 end, PhysicsRaycastHit* hit, const QueryFilter& filter = {}) const;
  // Sweeps a sphere; colliders the sphere starts inside are not reported.
  bool sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                  PhysicsRaycastHit* hit, const QueryFilter& filter = {}) const;
  // Colliders overlapping the volume, each once. Default mask: every layer.
  int overlapSphere(Vec3 center, float radius, std::vector<PhysicsCollider*>& out,
                    const QueryFilter& filter = allLayers()) const;
  int overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::vector<PhysicsCollider*>& out,
                 const QueryFilter& filter = allLayers()) const;
  bool checkSphere(Vec3 center, float radius, const QueryFilter& filter = allLayers()) const;

  static QueryFilter allLayers() {
    return QueryFilter{kAllLayers, QueryTriggerInteraction::UseGlobal, nullptr};
  }

 private:
  friend class PhysicsBody;
  friend class PhysicsCollider;
  friend class WheelVehicle;
  friend struct BulletWorld;
  friend class EngineDispatcher;
  friend class EngineFilterCallback;
  friend class EngineDynamicsWorld;
  friend class QueryAccess;
  friend class PhysicsJoint;

  // Registration.
  ColliderId registerCollider(PhysicsCollider* c);
  void unregisterCollider(PhysicsCollider* c);
  void registerBody(PhysicsBody* b);
  void unregisterBody(PhysicsBody* b);
  void registerVehicle(WheelVehicle* v);
  void unregisterVehicle(WheelVehicle* v);
  // Ends every pair of the collider now (exit events go to the pending list).
  void endPairsOf(ColliderId id);
  void refilterAll();

  // Bullet hooks.
  bool pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const;
  bool pairNeedsUpdate(const btCollisionObject* a, const btCollisionObject* b) const;
  void beforeInternalStep(float dt);
  void beforeSolve();
  void collectEvents();
  // The collider a manifold point or cast hit refers to (child index for bodies).
  PhysicsCollider* resolveCollider(const btCollisionObject* object, int childIndex) const;
  bool triggersIncluded(QueryTriggerInteraction q) const;

  std::unique_ptr<BulletWorld> bullet_;
  std::unique_ptr<PairTracker> pairs_;
  LayerMatrix layers_;
  Vec3 gravity_{0, -9.81f, 0};
  bool queriesHitTriggers_ = true;
  uint64_t stepIndex_ = 0;
  float lastDt_ = 0.02f;
  float alpha_ = 1.0f;
  bool stepping_ = false;

  struct Slot {
    PhysicsCollider* collider = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  std::vector<PhysicsBody*> bodies_;
  std::vector<WheelVehicle*> vehicles_;

  std::vector<PhysicsEvent> events_;
  std::vector<ContactPointData> points_;
  std::vector<PhysicsEvent> pending_;
};

}  // namespace eng
