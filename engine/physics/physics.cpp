/*
 * Passes game code's queries to the current module's world and turns the engine-level results back
 * into components. A query packs the layer mask and trigger choice into a filter, runs on the
 * world, and has its hits converted through the user data kept on colliders and bodies. Queries
 * and setters report a missing module, while the getters fall back to a default in silence.
 */
#include "engine/physics/physics.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {

GameObject* RaycastHit::gameObject() const {
  return transform ? transform->gameObject() : nullptr;
}

namespace {

PhysicsWorld* worldOrReport() {
  PhysicsModule* m = PhysicsModule::current();
  if (!m) {
    PhysicsModule::reportMissing("a physics query");
    return nullptr;
  }
  return &m->world();
}

QueryFilter filterOf(int layerMask, QueryTriggerInteraction q) {
  // The cast keeps the bit pattern: -1 becomes 0xFFFFFFFF, all 32 layers.
  return QueryFilter{uint32_t(layerMask), q, nullptr};
}

Collider* componentOf(const PhysicsCollider* c) {
  // Null when the user data leads to no collider component; the callers leave such results out.
  return c ? PhysicsModule::colliderOf(c->userData()) : nullptr;
}

// Engine colliders without a component (none in a scene) do not convert.
bool convert(const PhysicsRaycastHit& in, RaycastHit& out) {
  Collider* c = componentOf(in.collider);
  // Tested before out is touched, so a failed conversion leaves the caller's hit as it was.
  if (!c) return false;
  out.point = in.point;
  out.normal = in.normal;
  out.distance = in.distance;
  out.collider = c;
  // The lookup can yield a component of another type, and the cast then leaves rigidbody null.
  out.rigidbody =
      in.body ? dynamic_cast<Rigidbody*>(PhysicsModule::componentOf(in.body->userData())) : nullptr;
  // With a body the transform is the body's, not the collider's: a ray that meets a wheel collider
  // belonging to a car's Rigidbody gives the car, and gameObject() follows.
  out.transform = out.rigidbody ? &out.rigidbody->transform() : &c->transform();
  return true;
}

float reach(float maxDistance) {
  // Keeps the default INFINITY out of the world's arithmetic, where infinity times a zero
  // direction component would be NaN. Infinity becomes 1e6, while 500 stays 500.
  return maxDistance > 1e6f ? 1e6f : maxDistance;
}

}  // namespace

Vec3 Physics::gravity() {
  PhysicsModule* m = PhysicsModule::current();
  return m ? m->world().gravity() : Vec3(0, -9.81f, 0);
}
void Physics::setGravity(Vec3 g) {
  if (PhysicsWorld* w = worldOrReport()) w->setGravity(g);
}
bool Physics::queriesHitTriggers() {
  PhysicsModule* m = PhysicsModule::current();
  return m ? m->world().queriesHitTriggers() : true;
}
void Physics::setQueriesHitTriggers(bool hit) {
  if (PhysicsWorld* w = worldOrReport()) w->setQueriesHitTriggers(hit);
}
void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = worldOrReport()) w->setIgnoreLayerCollision(a, b, ignore);
}
bool Physics::getIgnoreLayerCollision(int a, int b) {
  PhysicsModule* m = PhysicsModule::current();
  // False without a module, so every pair then reads as colliding.
  return m && m->world().getIgnoreLayerCollision(a, b);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = worldOrReport();
  if (!w) return false;
  PhysicsRaycastHit h;
  // convert runs only after the world found something, so hit is written only when the result is
  // true.
  return w->raycast(origin, direction, reach(maxDistance), &h, filterOf(layerMask, q)) &&
         convert(h, hit);
}

bool Physics::raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  RaycastHit hit;
  return raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Physics::linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction q) {
  float length = glm::length(end - start);
  // Written as a negated test so that a NaN length is refused along with zero.
  if (!(length > 0)) return false;
  return raycast(start, end - start, hit, length, layerMask, q);
}

int Physics::raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out,
                        float maxDistance, int layerMask, QueryTriggerInteraction q) {
  // Cleared before the world is looked up, so a missing module gives an empty list and not the
  // last call's results.
  out.clear();
  PhysicsWorld* w = worldOrReport();
  if (!w) return 0;
  // Kept between calls for its capacity, one per thread, to spare an allocation on each query.
  static thread_local std::vector<PhysicsRaycastHit> hits;
  w->raycastAll(origin, direction, reach(maxDistance), hits, filterOf(layerMask, q));
  for (const PhysicsRaycastHit& h : hits) {
    RaycastHit r;
    if (convert(h, r)) out.push_back(r);
  }
  // Counts the converted hits, which may be fewer than the world returned.
  return int(out.size());
}

bool Physics::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = worldOrReport();
  if (!w) return false;
  PhysicsRaycastHit h;
  return w->sphereCast(origin, radius, direction, reach(maxDistance), &h, filterOf(layerMask, q)) &&
         convert(h, hit);
}

namespace {

int convertAll(const std::vector<PhysicsCollider*>& found, std::vector<Collider*>& out) {
  out.clear();
  // Keeps the world's order and skips colliders without a component.
  for (PhysicsCollider* c : found)
    if (Collider* comp = componentOf(c)) out.push_back(comp);
  return int(out.size());
}

}  // namespace

int Physics::overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out, int layerMask,
                           QueryTriggerInteraction q) {
  out.clear();
  PhysicsWorld* w = worldOrReport();
  if (!w) return 0;
  static thread_local std::vector<PhysicsCollider*> found;
  w->overlapSphere(center, radius, found, filterOf(layerMask, q));
  return convertAll(found, out);
}

int Physics::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::vector<Collider*>& out,
                        int layerMask, QueryTriggerInteraction q) {
  out.clear();
  PhysicsWorld* w = worldOrReport();
  if (!w) return 0;
  static thread_local std::vector<PhysicsCollider*> found;
  w->overlapBox(center, halfExtents, rotation, found, filterOf(layerMask, q));
  return convertAll(found, out);
}

bool Physics::checkSphere(Vec3 center, float radius, int layerMask, QueryTriggerInteraction q) {
  PhysicsWorld* w = worldOrReport();
  // Nothing is converted here, so this is the world's own answer, even for a collider that
  // overlapSphere would leave out for want of a component.
  return w && w->checkSphere(center, radius, filterOf(layerMask, q));
}

}  // namespace eng
