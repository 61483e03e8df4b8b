/*
 * Runs the simulation step over a Bullet world and keeps the registry of colliders, bodies and
 * vehicles it works on, held as plain pointers that the world does not own. A step prepares bodies
 * and vehicles, lets Bullet advance once, then turns the contact manifolds into events; the pair
 * filter and the pre-solve hooks serve Bullet in between. stepIndex_ and lastDt_ must be set
 * before Bullet runs, because pairNeedsUpdate and beforeSolve read them. Collider ids pair a slot
 * index with a generation, so an id kept after its collider is gone resolves to null.
 */
#include "engine/physics/physics_world.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_world.h"
#include "engine/physics/pair_tracker.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_collider.h"
#include "engine/physics/wheel_vehicle.h"

namespace eng {

namespace {

// Solid pairs closer than this count as touching (Bullet keeps points a little apart too).
constexpr float kContactOffset = 0.01f;  // m

}  // namespace

// bullet_ is built before layers_, slots_ and the other members, so BulletWorld's constructor may
// keep the pointer it receives but must not read the world through it.
PhysicsWorld::PhysicsWorld()
    : bullet_(std::make_unique<BulletWorld>(this)), pairs_(std::make_unique<PairTracker>()) {
  bullet_->world.setGravity(bt::toBt(gravity_));
  slots_.push_back({});  // slot 0 is never used, so a zero id is always invalid
}

PhysicsWorld::~PhysicsWorld() {
  // Owners may outlive the world (scene teardown order); cut them loose so that their
  // destructors do nothing here.
  for (WheelVehicle* v : vehicles_) v->worldDestroyed();
  for (PhysicsBody* b : bodies_) b->worldDestroyed();
  for (Slot& s : slots_)
    if (s.collider) s.collider->worldDestroyed();
}

void PhysicsWorld::setGravity(Vec3 g) {
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
    Log::warning("Physics: gravity must be finite; keeping the old value");
    return;
  }
  gravity_ = g;
  bullet_->world.setGravity(bt::toBt(g));
  for (PhysicsBody* b : bodies_) {
    b->applyGravityToBullet();
    b->wakeUp();
  }
}

void PhysicsWorld::setIgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  layers_.setIgnoreCollision(layerA, layerB, ignore);
  refilterAll();
}

void PhysicsWorld::refilterAll() {
  // Pairs are cached in the broadphase; putting every object back in makes Bullet ask the
  // filter again.
  for (PhysicsBody* b : bodies_) b->rebuild();
  for (Slot& s : slots_)
    if (s.collider && s.collider->placement_ == PhysicsCollider::Placement::Standalone)
      s.collider->place();
}

void PhysicsWorld::setInterpolationAlpha(float alpha) {
  // NaN has to be caught first, because std::min and std::max would pass it through here. 1.7
  // becomes 1, -0.2 becomes 0, and a non-finite value becomes 1.
  alpha_ = std::isfinite(alpha) ? std::min(std::max(alpha, 0.0f), 1.0f) : 1.0f;
}

void PhysicsWorld::step(float dt) {
  if (stepping_) {
    Log::error("Physics: step called from inside a step; ignored");
    return;
  }
  if (!std::isfinite(dt) || dt <= 0.0f || dt > 1.0f) {
    Log::warning("Physics: step length " + std::to_string(dt) +
                 " s is outside (0, 1]; step skipped");
    return;
  }
  stepping_ = true;
  ++stepIndex_;
  lastDt_ = dt;

  events_.clear();
  points_.clear();
  // events_ has just been emptied, so the swap puts the pending exits at its front and leaves
  // pending_ empty for exits raised during this step.
  events_.swap(pending_);

  for (PhysicsBody* b : bodies_) b->beginStep(dt);
  for (WheelVehicle* v : vehicles_) v->step(dt);
  // With a maximum of 0 substeps Bullet keeps no time accumulator and advances by exactly dt in
  // one go.
  bullet_->world.stepSimulation(dt, 0, dt);
  for (PhysicsBody* b : bodies_) b->endStep();
  for (WheelVehicle* v : vehicles_) v->afterStep();
  collectEvents();
  stepping_ = false;
}

void PhysicsWorld::takePendingEvents(std::vector<PhysicsEvent>& out) {
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

PhysicsCollider* PhysicsWorld::collider(ColliderId id) const {
  if (!id.valid() || id.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[id.index];
  return s.generation == id.generation ? s.collider : nullptr;
}

// Takes the most recently freed slot before growing the array, with the generation
// unregisterCollider left in it: if slot 3 was freed at generation 1, its next collider gets {3,
// 2} and the old {3, 1} resolves to null.
ColliderId PhysicsWorld::registerCollider(PhysicsCollider* c) {
  uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = uint32_t(slots_.size());
    slots_.push_back({});
  }
  slots_[index].collider = c;
  return ColliderId{index, slots_[index].generation};
}

void PhysicsWorld::unregisterCollider(PhysicsCollider* c) {
  ColliderId id = c->id();
  // A repeated call stops here because the id no longer matches its slot; otherwise the index
  // would enter freeSlots_ twice and two colliders could share a slot.
  if (!collider(id)) return;
  Slot& s = slots_[id.index];
  s.collider = nullptr;
  if (++s.generation == 0) s.generation = 1;
  freeSlots_.push_back(id.index);
}

void PhysicsWorld::registerBody(PhysicsBody* b) {
  b->worldIndex_ = bodies_.size();
  bodies_.push_back(b);
}

// Removes in constant time by moving the last body into the gap, so indices passed to body() can
// shift. Removing A from A, B, C leaves C, B, and C's worldIndex_ becomes 0.
void PhysicsWorld::unregisterBody(PhysicsBody* b) {
  size_t i = b->worldIndex_;
  if (i >= bodies_.size() || bodies_[i] != b) return;
  bodies_[i] = bodies_.back();
  bodies_[i]->worldIndex_ = i;
  bodies_.pop_back();
}

void PhysicsWorld::registerVehicle(WheelVehicle* v) {
  vehicles_.push_back(v);
}

void PhysicsWorld::unregisterVehicle(WheelVehicle* v) {
  for (size_t i = 0; i < vehicles_.size(); ++i)
    if (vehicles_[i] == v) {
      vehicles_.erase(vehicles_.begin() + long(i));
      return;
    }
}

void PhysicsWorld::endPairsOf(ColliderId id) {
  pairs_->removeCollider(id, pending_);
}

bool PhysicsWorld::triggersIncluded(QueryTriggerInteraction q) const {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
}

PhysicsCollider* PhysicsWorld::resolveCollider(const btCollisionObject* object,
                                               int childIndex) const {
  if (PhysicsCollider* c = colliderOf(object)) return c;
  if (PhysicsBody* b = bodyOf(object)) return b->childCollider(childIndex);
  return nullptr;
}

namespace {

struct PairSide {
  PhysicsBody* owner = nullptr;  // the body the object belongs to (a trigger's attached body)
  uint32_t layers = 0;
  uint32_t mask = 0;
  bool trigger = false;
  bool dynamic = false;
  bool ours = false;
};

// A body's object carries a set of layer bits, while a lone collider on layer 3 gives 1 << 3 = 8.
// An object that neither lookup knows keeps ours false, and pairAllowed lets it through.
PairSide sideOf(const btCollisionObject* o, const LayerMatrix& layers) {
  PairSide s;
  if (PhysicsBody* b = bodyOf(o)) {
    s.ours = true;
    s.owner = b;
    s.layers = b->solidLayerBits();
    s.mask = layers.collisionMaskOfLayers(b->solidLayerBits());
    s.dynamic = !b->isKinematic();
  } else if (PhysicsCollider* c = colliderOf(o)) {
    s.ours = true;
    s.owner = c->attachedBody();
    s.layers = 1u << c->layer();
    s.mask = layers.collisionMask(c->layer());
    s.trigger = c->isTrigger();
  }
  return s;
}

}  // namespace

bool PhysicsWorld::pairAllowed(const btCollisionObject* a, const btCollisionObject* b) const {
  PairSide sa = sideOf(a, layers_);
  PairSide sb = sideOf(b, layers_);
  if (!sa.ours || !sb.ours) return true;
  // The null test matters: two colliders without a body both have a null owner and must not be
  // taken for parts of one body.
  if (sa.owner && sa.owner == sb.owner) return false;  // a body's parts never meet each other
  if (!(sa.layers & sb.mask) || !(sb.layers & sa.mask)) return false;
  if (sa.trigger || sb.trigger) return true;  // triggers see any collider, body or not
  return sa.dynamic || sb.dynamic;            // solids need a dynamic side to interact
}

bool PhysicsWorld::pairNeedsUpdate(const btCollisionObject* a, const btCollisionObject* b) const {
  // Refresh a pair only when one side can have moved; otherwise its last contact points stay
  // valid, which also keeps sleeping and resting pairs reporting stay.
  auto live = [this](const btCollisionObject* o) {
    // A movedStep_ at or past stepIndex_ marks a move that counts for the current step, since step
    // raises the index before Bullet runs. Objects of neither kind count as moving.
    if (PhysicsBody* body = bodyOf(o))
      return body->isKinematic() || o->isActive() || body->movedStep_ >= stepIndex_;
    if (PhysicsCollider* c = colliderOf(o)) return c->movedStep_ >= stepIndex_;
    return true;
  };
  return live(a) || live(b);
}

void PhysicsWorld::beforeInternalStep(float dt) {
  for (PhysicsBody* b : bodies_) {
    b->applyDrag(dt);
    b->clampAngularVelocity();
  }
}

void PhysicsWorld::beforeSolve() {
  for (PhysicsBody* b : bodies_) b->recordPreSolveVelocity();
  // A contact pushes out of an overlap at penetration * erp / dt; cap that speed per body by
  // capping the penetration the solver sees.
  float erp = std::max(bullet_->world.getSolverInfo().m_erp, bullet_->world.getSolverInfo().m_erp2);
  btDispatcher& d = bullet_->dispatcher;
  for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    float limit = 1e30f;
    for (const btCollisionObject* o : {m->getBody0(), m->getBody1()})
      if (PhysicsBody* b = bodyOf(o)) limit = std::min(limit, b->maxDepenetrationVelocity_);
    if (limit >= 1e29f) continue;
    // Distances are negative in an overlap. With a limit of 10 m/s, a step of 0.02 s and erp 0.2,
    // minDistance is -10 * 0.02 / 0.2 = -1 m, so a contact at -1.5 m is solved as -1 m. Using the
    // larger of Bullet's two erp values gives the tighter cap, which holds whichever one the
    // solver applies.
    float minDistance = -limit * lastDt_ / erp;
    for (int j = 0; j < m->getNumContacts(); ++j) {
      btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() < minDistance) p.setDistance(minDistance);
    }
  }
}

void PhysicsWorld::collectEvents() {
  pairs_->begin();
  btDispatcher& d = bullet_->dispatcher;
  for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      PhysicsCollider* c0 = resolveCollider(o0, p.m_index0);
      PhysicsCollider* c1 = resolveCollider(o1, p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      bool trigger = c0->isTrigger() || c1->isTrigger();
      if (p.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
      // The collider with the lower key becomes a, so a pair keeps one identity whichever order
      // Bullet lists its objects in.
      bool swap = c1->id().key() < c0->id().key();
      PhysicsCollider* ca = swap ? c1 : c0;
      PhysicsCollider* cb = swap ? c0 : c1;
      PairInfo info;
      info.a = ca->id();
      info.b = cb->id();
      info.trigger = trigger;
      info.userA = ca->userData();
      info.userB = cb->userData();
      PhysicsBody* ba = ca->attachedBody();
      PhysicsBody* bb = cb->attachedBody();
      info.bodyUserA = ba ? ba->userData() : 0;
      info.bodyUserB = bb ? bb->userData() : 0;
      // These velocities date from before the solve, so the event reports the approach speed and
      // not what is left after the bounce. A side without a body counts as still.
      Vec3 va = ba ? ba->preSolveVelocity_ : Vec3(0);
      Vec3 vb = bb ? bb->preSolveVelocity_ : Vec3(0);
      info.relativeVelocity = vb - va;
      if (trigger) {
        pairs_->add(info, nullptr);
      } else {
        ContactPointData cp;
        cp.point = bt::fromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        Vec3 n = bt::fromBt(p.m_normalWorldOnB);  // from manifold body 1 towards body 0
        // Negating on a swap keeps the normal pointing from b towards a in both orders.
        cp.normal = swap ? -n : n;
        cp.separation = p.getDistance();
        pairs_->add(info, &cp);
      }
    }
  }
  pairs_->finish(events_, points_);
}

}  // namespace eng
