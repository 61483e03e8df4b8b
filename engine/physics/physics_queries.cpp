// Scene queries of PhysicsWorld: rays, lines, sphere sweeps and overlap tests, filtered per
// collider (layers, triggers, an ignored body), also inside compound bodies.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_collider.h"
#include "engine/physics/physics_world.h"

namespace eng {

namespace {

// The queries below run their vectors through this before anything reaches Bullet. Radius and
// distance limits are checked separately in each query.
bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Per-collider acceptance shared by every query.
struct Acceptor {
  const PhysicsWorld* world;
  QueryFilter filter;
  // The filter's trigger option already settled against the world's setting, so the tests below
  // need not ask the world again.
  bool triggers;

  // Cheap object-level test before Bullet does any shape work.
  bool object(const btCollisionObject* o) const {
    // A body is one Bullet object for all its colliders, so it passes here as soon as it has one.
    // Layer and trigger state differ per child and are left to collider().
    if (PhysicsBody* b = bodyOf(o)) return b != filter.ignoreBody && (b->colliderCount() > 0);
    if (PhysicsCollider* c = colliderOf(o)) return collider(c);
    return false;
  }
  // Final word on a single collider. Null is refused, so callers can pass the result of a lookup
  // straight in.
  bool collider(const PhysicsCollider* c) const {
    if (!c) return false;
    if (filter.ignoreBody && c->attachedBody() == filter.ignoreBody) return false;
    // Bit n of the mask stands for layer n. With kDefaultRaycastLayers and layer 2, the shift
    // brings the one cleared bit to the bottom, the result is 0 and the collider is refused.
    if (!((filter.layerMask >> c->layer()) & 1u)) return false;
    return triggers || !c->isTrigger();
  }
};

// For a hit on a compound shape Bullet puts the child's index into m_triangleIndex. Without shape
// info the result is -1, meaning no particular child.
int childIndexOf(const btCollisionWorld::LocalShapeInfo* info) {
  return info ? info->m_triangleIndex : -1;
}

// Exact ray intersection with primitive shapes. Bullet's ray-versus-convex tests iterate
// to a tolerance relative to the shape size, which on a large box means centimetres of
// error in distance and a milliradian in the normal: too coarse for a suspension resting
// on the result. Rays starting inside a shape do not hit it.
enum class Analytic { NotPrimitive, Miss, Hit };

// Slab test in the box's own frame, h being the half extents. The ray is inside the box while it
// is between all three pairs of faces, so the latest entry and the earliest exit decide. From
// (-5,0,0) along +x with h = (1,1,1), x gives a = 4 and b = 6, y and z are parallel and in range,
// so t = 4 and n = (-1,0,0).
bool rayBox(Vec3 o, Vec3 d, Vec3 h, float maxT, float& t, Vec3& n) {
  float enter = -1e30f, leave = 1e30f;
  int axis = -1;
  float side = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces would divide by zero. It either stays between them for
    // its whole length, and the axis sets no limit, or can never hit.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    float a = (-h[i] - o[i]) / d[i], b = (h[i] - o[i]) / d[i];
    float s = -1.0f;
    // Travelling towards negative i, the ray meets the +h face first, so the interval is swapped
    // and the normal points along +i.
    if (a > b) {
      std::swap(a, b);
      s = 1.0f;
    }
    if (a > enter) {
      enter = a;
      axis = i;
      side = s;
    }
    leave = std::min(leave, b);
  }
  // A negative entry means that the ray starts inside the box or that the box lies behind it;
  // neither is a hit.
  if (axis < 0 || enter > leave || enter < 0 || enter > maxT) return false;
  t = enter;
  n = Vec3(0);
  n[axis] = side;
  return true;
}

bool raySphere(Vec3 o, Vec3 d, float r, float maxT, float& t, Vec3& n) {
  // With d of unit length the distance solves t² + 2bt + c = 0. From (0,0,-5) along +z with r = 1:
  // b = -5, c = 24, disc = 1, and the nearer root is 5 - 1 = 4.
  float b = glm::dot(o, d);
  float c = glm::dot(o, o) - r * r;
  if (c <= 0) return false;  // inside
  float disc = b * b - c;
  if (disc < 0) return false;
  float hit = -b - std::sqrt(disc);
  // The start is outside, so c > 0 and both roots have the same sign. A negative nearer root
  // therefore puts the whole sphere behind the ray.
  if (hit < 0 || hit > maxT) return false;
  t = hit;
  n = (o + d * hit) / r;
  return true;
}

// Takes the nearest of up to three hits: the cylinder side and a sphere at each end of the core
// segment. half is half the length of that segment, caps not included.
bool rayCapsule(Vec3 o, Vec3 d, float r, float half, int axis, float maxT, float& t, Vec3& n) {
  // Inside: distance to the core segment below the radius.
  Vec3 core(0);
  core[axis] = std::clamp(o[axis], -half, half);
  if (glm::dot(o - core, o - core) <= r * r) return false;
  float best = 1e30f;
  Vec3 bestN(0);
  // The side: a cylinder about the axis.
  int u = (axis + 1) % 3, v = (axis + 2) % 3;
  // Squared part of the direction across the axis. When it is almost zero the ray runs along the
  // axis and can only enter through a cap, so the side is skipped instead of dividing by a.
  float a = d[u] * d[u] + d[v] * d[v];
  if (a > 1e-12f) {
    float b = o[u] * d[u] + o[v] * d[v];
    float c = o[u] * o[u] + o[v] * o[v] - r * r;
    float disc = b * b - a * c;
    if (disc >= 0) {
      float hit = (-b - std::sqrt(disc)) / a;
      float along = o[axis] + d[axis] * hit;
      // The cylinder formula is for an endless cylinder; only the stretch between the segment ends
      // belongs to the capsule.
      if (hit >= 0 && along >= -half && along <= half) {
        best = hit;
        bestN = o + d * hit;
        // Dropping the axial part leaves a vector straight out from the axis. Its length is about
        // r, and the normalize at the end makes it a unit normal.
        bestN[axis] = 0;
      }
    }
  }
  for (float end : {-half, half}) {  // the two caps
    Vec3 c(0);
    c[axis] = end;
    float hit;
    Vec3 cn;
    // Each cap is tested as a full sphere. The half buried in the capsule cannot win, because a
    // ray from outside crosses the capsule's surface before reaching it.
    if (raySphere(o - c, d, r, maxT, hit, cn) && hit < best) {
      best = hit;
      bestN = cn;
    }
  }
  // Applies the range to the side hit, which has not been checked against maxT yet, and also
  // catches best still at its starting value, when nothing was hit.
  if (best > maxT) return false;
  t = best;
  n = glm::normalize(bestN);
  return true;
}

// Moves the ray into the collider's frame and runs the test for its kind. The pose is rigid, so t
// is the same distance in both frames. NotPrimitive tells the caller to leave the shape to Bullet,
// while Miss is a final answer. dir must have unit length.
Analytic analyticRay(const PhysicsCollider& c, Vec3 from, Vec3 dir, float maxT, float& t,
                     Vec3& normal) {
  ShapeKind kind = c.shapeDesc().kind;
  if (kind != ShapeKind::Box && kind != ShapeKind::Sphere && kind != ShapeKind::Capsule)
    return Analytic::NotPrimitive;
  if (!c.hasValidShape()) return Analytic::Miss;
  const ShapeDesc& s = c.shapeDesc();
  RigidPose frame = c.worldPose();
  Vec3 o = frame.inverseTransformPoint(from), d = frame.inverseTransformDirection(dir);
  Vec3 n;
  bool hit = false;
  constexpr float kMin = 0.001f;  // as the shape builder raises tiny sizes
  if (kind == ShapeKind::Box)
    hit = rayBox(o, d, glm::max(s.halfExtents, Vec3(kMin)), maxT, t, n);
  else if (kind == ShapeKind::Sphere)
    hit = raySphere(o, d, std::max(s.radius, kMin), maxT, t, n);
  else {
    float r = std::max(s.radius, kMin);
    // Height counts the caps: height 2 with radius 0.5 leaves half = 0.5. A height below twice the
    // radius gives 0, and the capsule acts as a sphere. An axis outside 0 to 2 falls back to y.
    hit = rayCapsule(o, d, r, std::max(0.0f, std::max(s.height, kMin) * 0.5f - r),
                     s.axis >= 0 && s.axis <= 2 ? s.axis : 1, maxT, t, n);
  }
  if (!hit) return Analytic::Miss;
  normal = frame.rotation * n;
  return Analytic::Hit;
}

PhysicsRaycastHit makeHit(PhysicsCollider* c, Vec3 point, Vec3 normal, float distance) {
  PhysicsRaycastHit h;
  h.point = point;
  // A normal of almost no length is passed on unchanged, since normalising it would divide by
  // zero.
  h.normal = glm::length(normal) > 1e-12f ? glm::normalize(normal) : normal;
  h.distance = distance;
  h.colliderId = c->id();
  h.collider = c;
  h.body = c->attachedBody();
  return h;
}

// Bullet calls needsCollision() for each object the ray may touch. Primitives are settled there,
// the other shapes arrive later in addSingleResult(), and both routes end in record(). length must
// equal the distance between from and to, because fractions and metres are converted through it.
struct RayCallback : btCollisionWorld::RayResultCallback {
  const PhysicsWorld* world;
  Acceptor accept;
  btVector3 from, to;
  float length;
  bool all;
  // Must be set before the ray test when all is true, as record() writes through it. The
  // nearest-hit mode uses best and found instead.
  std::vector<PhysicsRaycastHit>* out = nullptr;
  PhysicsRaycastHit best;
  bool found = false;

  RayCallback(const PhysicsWorld* w, const Acceptor& a, btVector3 f, btVector3 t, float len,
              bool everything)
      : world(w), accept(a), from(f), to(t), length(len), all(everything) {
    // For hulls: Bullet's default ray-versus-convex test is off by millimetres, the GJK one
    // much less. Primitives do not go through Bullet at all (see primitive()).
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  // Primitive colliders are intersected here, exactly; Bullet is asked only about the rest.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!accept.object(o)) return false;
    auto* self =
        const_cast<RayCallback*>(this);  // Bullet's filter hook is const; the callback is not
    if (PhysicsCollider* c = colliderOf(o)) return self->primitive(c) == Analytic::NotPrimitive;
    bool other = false;
    if (PhysicsBody* b = bodyOf(o))
      for (int i = 0; i < b->colliderCount(); ++i) {
        PhysicsCollider* c = b->collider(i);
        if (c->isTrigger() || !c->enabled()) continue;  // triggers are standalone objects
        // primitive() stands on the left of the || so that it runs for each child. The other way
        // round, the first mesh or hull would short-circuit the test and later primitives of the
        // body would be missed.
        other = self->primitive(c) == Analytic::NotPrimitive || other;
      }
    return other;
  }
  Analytic primitive(PhysicsCollider* c);
  void record(const PhysicsRaycastHit& hit, float fraction);

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

// Keeps the nearest hit of a moving convex shape. Apart from best and found the fields have no
// defaults, so the caller fills in all of them, skip included, before the sweep.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  Acceptor accept;
  float length;
  const std::vector<PhysicsCollider*>* skip;
  PhysicsRaycastHit best;
  bool found = false;
  PhysicsCollider* (*resolve)(const PhysicsWorld*, const btCollisionObject*, int);
  const PhysicsWorld* world;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return accept.object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r,
                           bool normalInWorldSpace) override;
};

// Gathers the colliders a probe object touches. Bullet reports contact points, often several per
// collider, and this turns them into a list without duplicates.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  Acceptor accept;
  const btCollisionObject* probe;
  std::vector<PhysicsCollider*>* out;
  bool stopAtFirst = false;
  const PhysicsWorld* world;
  PhysicsCollider* (*resolve)(const PhysicsWorld*, const btCollisionObject*, int);

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Once something is in the list, the remaining objects are turned away before any shape test.
    // This also means that the list must be empty when the test starts.
    if (stopAtFirst && !out->empty()) return false;
    return accept.object(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // A positive distance is a pair that is close but still apart; zero, just touching, counts as
    // overlap.
    if (cp.getDistance() > 0.0f) return 0;
    // Bullet may pass the probe as either of the two objects, so the other object and the index
    // that goes with it are picked by comparison.
    bool first = w0->getCollisionObject() == probe;
    const btCollisionObject* other = first ? w1->getCollisionObject() : w0->getCollisionObject();
    PhysicsCollider* c = resolve(world, other, first ? index1 : index0);
    if (!accept.collider(c)) return 0;
    if (std::find(out->begin(), out->end(), c) == out->end()) out->push_back(c);
    return 0;
  }
};

}  // namespace

// Gives the file-local callbacks and overlapWith() one route to the parts of PhysicsWorld they
// need. It stands outside the unnamed namespace, so other files can refer to it by name.
class QueryAccess {
 public:
  static PhysicsCollider* resolve(const PhysicsWorld* w, const btCollisionObject* o, int child) {
    return w->resolveCollider(o, child);
  }
  static btDiscreteDynamicsWorld& bullet(const PhysicsWorld* w) { return w->bullet_->world; }
  static bool triggers(const PhysicsWorld* w, QueryTriggerInteraction q) {
    return w->triggersIncluded(q);
  }
};

namespace {

// The kind is tested before the filter, so a mesh or hull answers NotPrimitive even if the filter
// refuses it; addSingleResult() applies the filter to it later.
Analytic RayCallback::primitive(PhysicsCollider* c) {
  ShapeKind kind = c->shapeDesc().kind;
  if (kind != ShapeKind::Box && kind != ShapeKind::Sphere && kind != ShapeKind::Capsule)
    return Analytic::NotPrimitive;
  if (!accept.collider(c)) return Analytic::Miss;
  float t;
  Vec3 n;
  Vec3 dir = bt::fromBt(to - from) / length;
  // When only the nearest hit is wanted, the ray shrinks to the best one so far: length 100 with a
  // closest fraction of 0.25 leaves 25 m to search.
  float reach = all ? length : m_closestHitFraction * length;
  Analytic a = analyticRay(*c, bt::fromBt(from), dir, reach, t, n);
  if (a == Analytic::Hit) record(makeHit(c, bt::fromBt(from) + dir * t, n, t), t / length);
  return a;
}

void RayCallback::record(const PhysicsRaycastHit& hit, float fraction) {
  if (!all) {
    // Exact and Bullet hits compete through this one fraction. Bullet also reads it to cut its own
    // later tests short, so it has to be lowered together with best.
    if (fraction > m_closestHitFraction) return;
    best = hit;
    found = true;
    m_closestHitFraction = fraction;
    return;
  }
  // One entry per collider: its nearest hit (meshes report every triangle crossed).
  for (PhysicsRaycastHit& h : *out)
    if (h.collider == hit.collider) {
      // Triangles come in no order of distance: hits at 7 m and then 4 m on one mesh leave the
      // entry at 4 m.
      if (hit.distance < h.distance) h = hit;
      return;
    }
  out->push_back(hit);
}

btScalar RayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r,
                                      bool normalInWorldSpace) {
  // Only a body has children to choose from. For a standalone collider the index could be a mesh
  // triangle, so -1 is passed.
  PhysicsCollider* c =
      QueryAccess::resolve(world, r.m_collisionObject,
                           bodyOf(r.m_collisionObject) ? childIndexOf(r.m_localShapeInfo) : -1);
  // Returning the current fraction unchanged lets Bullet carry on as if this hit had not happened.
  if (!accept.collider(c)) return m_closestHitFraction;
  // A body that mixes primitives with other shapes goes to Bullet as a whole, so its boxes,
  // spheres and capsules turn up here a second time.
  ShapeKind kind = c->shapeDesc().kind;
  if (kind == ShapeKind::Box || kind == ShapeKind::Sphere || kind == ShapeKind::Capsule)
    return m_closestHitFraction;  // already intersected exactly
  btVector3 n = normalInWorldSpace
                    ? r.m_hitNormalLocal
                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  btVector3 p;
  p.setInterpolate3(from, to, r.m_hitFraction);
  record(makeHit(c, bt::fromBt(p), bt::fromBt(n), r.m_hitFraction * length), r.m_hitFraction);
  // With all set, the closest fraction is never lowered here, so Bullet goes on reporting hits
  // behind this one.
  return all ? m_closestHitFraction : r.m_hitFraction;
}

btScalar SweepCallback::addSingleResult(btCollisionWorld::LocalConvexResult& r,
                                        bool normalInWorldSpace) {
  const btCollisionObject* o = r.m_hitCollisionObject;
  PhysicsCollider* c = resolve(world, o, bodyOf(o) ? childIndexOf(r.m_localShapeInfo) : -1);
  if (!accept.collider(c)) return m_closestHitFraction;
  // These overlapped the sphere at its start. Left in, they could be reported at distance zero and
  // hide the first real obstacle.
  if (std::find(skip->begin(), skip->end(), c) != skip->end()) return m_closestHitFraction;
  btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                   : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  // Despite its name, Bullet gives m_hitPointLocal in world space; only the normal may need
  // rotating. The distance is the travel of the sphere's centre: radius 1 and a wall 5 m straight
  // ahead give 4, with the point 5 m away.
  best = makeHit(c, bt::fromBt(r.m_hitPointLocal), bt::fromBt(n), r.m_hitFraction * length);
  found = true;
  m_closestHitFraction = r.m_hitFraction;
  return r.m_hitFraction;
}

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, PhysicsRaycastHit* hit,
                           const QueryFilter& filter) const {
  float len = glm::length(direction);
  // Writing the test as !(maxDistance > 0) also refuses NaN, which a plain <= 0 would let through.
  if (!finite(origin) || !finite(direction) || len < 1e-12f || !(maxDistance > 0.0f)) return false;
  // Callers may pass infinity for an unlimited ray; the cap keeps the end point finite.
  float dist = std::min(maxDistance, 1e6f);
  // Dividing by len makes distances metres whatever the length of direction: (0,0,5) with a
  // maximum of 10 ends 10 m away, not 50.
  btVector3 from = bt::toBt(origin), to = bt::toBt(origin + direction / len * dist);
  RayCallback cb(this, Acceptor{this, filter, triggersIncluded(filter.triggers)}, from, to, dist,
                 false);
  bullet_->world.rayTest(from, to, cb);
  // On a miss the caller's hit is left untouched.
  if (cb.found && hit) *hit = cb.best;
  return cb.found;
}

int PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                             std::vector<PhysicsRaycastHit>& out, const QueryFilter& filter) const {
  // Cleared before the arguments are checked, so a refused call leaves no results from an earlier
  // one.
  out.clear();
  float len = glm::length(direction);
  if (!finite(origin) || !finite(direction) || len < 1e-12f || !(maxDistance > 0.0f)) return 0;
  float dist = std::min(maxDistance, 1e6f);
  btVector3 from = bt::toBt(origin), to = bt::toBt(origin + direction / len * dist);
  RayCallback cb(this, Acceptor{this, filter, triggersIncluded(filter.triggers)}, from, to, dist,
                 true);
  cb.out = &out;
  bullet_->world.rayTest(from, to, cb);
  // Hits are recorded in the order objects are visited, primitives ahead of their body's other
  // shapes, so nearest-first order has to be made here.
  std::sort(out.begin(), out.end(), [](const PhysicsRaycastHit& a, const PhysicsRaycastHit& b) {
    return a.distance < b.distance;
  });
  return int(out.size());
}

bool PhysicsWorld::linecast(Vec3 start, Vec3 end, PhysicsRaycastHit* hit,
                            const QueryFilter& filter) const {
  // Equal end points give a zero length, which raycast() refuses, so the answer is false.
  return raycast(start, end - start, glm::length(end - start), hit, filter);
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                              PhysicsRaycastHit* hit, const QueryFilter& filter) const {
  float len = glm::length(direction);
  if (!finite(origin) || !finite(direction) || len < 1e-12f || !(maxDistance > 0.0f) ||
      !(radius > 0.0f))
    return false;
  float dist = std::min(maxDistance, 1e6f);
  // Colliders the sphere starts in are not hits (a character's own capsule, for instance).
  static thread_local std::vector<PhysicsCollider*> inside;  // reused: casts run every frame
  // Uses the same filter as the sweep and clears the list itself. The list has to stay unchanged
  // until the sweep ends, since the callback reads it through skip.
  overlapSphere(origin, radius, inside, filter);
  btSphereShape sphere(radius);
  SweepCallback cb;
  cb.accept = Acceptor{this, filter, triggersIncluded(filter.triggers)};
  cb.length = dist;
  cb.skip = &inside;
  cb.resolve = &QueryAccess::resolve;
  cb.world = this;
  btTransform from(btQuaternion::getIdentity(), bt::toBt(origin));
  btTransform to(btQuaternion::getIdentity(), bt::toBt(origin + direction / len * dist));
  bullet_->world.convexSweepTest(&sphere, from, to, cb, 0.0f);
  if (cb.found && hit) *hit = cb.best;
  return cb.found;
}

namespace {

// The probe is a temporary object that is never added to the world. Callers must pass out empty:
// the count returned is its size, and stopAtFirst treats any entry as a hit.
int overlapWith(const PhysicsWorld* w, btCollisionShape& shape, const btTransform& where,
                std::vector<PhysicsCollider*>& out, const QueryFilter& filter, bool stopAtFirst) {
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(where);
  OverlapCallback cb;
  cb.accept = Acceptor{w, filter, QueryAccess::triggers(w, filter.triggers)};
  cb.probe = &probe;
  cb.out = &out;
  cb.stopAtFirst = stopAtFirst;
  cb.world = w;
  cb.resolve = &QueryAccess::resolve;
  QueryAccess::bullet(w).contactTest(&probe, cb);
  return int(out.size());
}

}  // namespace

int PhysicsWorld::overlapSphere(Vec3 center, float radius, std::vector<PhysicsCollider*>& out,
                                const QueryFilter& filter) const {
  out.clear();
  if (!finite(center) || !(radius > 0.0f) || !std::isfinite(radius)) return 0;
  btSphereShape sphere(radius);
  return overlapWith(this, sphere, btTransform(btQuaternion::getIdentity(), bt::toBt(center)), out,
                     filter, false);
}

int PhysicsWorld::overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation,
                             std::vector<PhysicsCollider*>& out, const QueryFilter& filter) const {
  out.clear();
  if (!finite(center) || !finite(halfExtents) || halfExtents.x <= 0 || halfExtents.y <= 0 ||
      halfExtents.z <= 0)
    return 0;
  btBoxShape box(bt::toBt(halfExtents));
  // Normalised because a quaternion of another length would not be a pure rotation.
  return overlapWith(this, box, btTransform(bt::toBt(glm::normalize(rotation)), bt::toBt(center)),
                     out, filter, false);
}

bool PhysicsWorld::checkSphere(Vec3 center, float radius, const QueryFilter& filter) const {
  static thread_local std::vector<PhysicsCollider*> out;
  // The list outlives the call, and an old entry would make overlapWith() reject every object and
  // still report a hit.
  out.clear();
  if (!finite(center) || !(radius > 0.0f) || !std::isfinite(radius)) return false;
  btSphereShape sphere(radius);
  return overlapWith(this, sphere, btTransform(btQuaternion::getIdentity(), bt::toBt(center)), out,
                     filter, true) > 0;
}

}  // namespace eng
