#include "engine/physics/physics_module.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_2d_world.h"
#include "engine/physics/physics_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {

namespace {
PhysicsModule* gCurrent = nullptr;
bool gMissingReported = false;
}  // namespace

PhysicsModule::PhysicsModule()
    : world_(std::make_unique<PhysicsWorld>()), world2D_(std::make_unique<Physics2DWorld>()) {
  gCurrent = this;
  collisions_.resize(4);  // deque: growing keeps the outer levels in place
}

PhysicsModule::~PhysicsModule() {
  if (gCurrent == this) gCurrent = nullptr;
}

PhysicsModule* PhysicsModule::current() {
  return gCurrent;
}

void PhysicsModule::reportMissing(const char* who) {
  if (gMissingReported) return;
  gMissingReported = true;
  Log::warning(std::string("Physics: ") + who + " has no physics module to run in; physics is off");
}

uint64_t PhysicsModule::keyOf(const Component* c) {
  return c ? (uint64_t(c->handleSlot()) << 32) | c->handleGeneration() : 0;
}

Component* PhysicsModule::componentOf(uint64_t key) {
  if (key == 0) return nullptr;
  // Keys are made from components only (keyOf), and a slot handed to another object gets
  // another generation: a live key always names the component that made it.
  return static_cast<Component*>(
      HandleTable::resolve(uint32_t(key >> 32), uint32_t(key & 0xffffffffu)));
}

Collider* PhysicsModule::colliderOf(uint64_t key) {
  Component* c = componentOf(key);
  return c && c->type().isA(Collider::staticType()) ? static_cast<Collider*>(c) : nullptr;
}

void PhysicsModule::sceneLoaded(Scene& scene) {
  world_->setGravity(scene.gravity);
  bounds_.reset(scene);
}

void PhysicsModule::add(Rigidbody* b) {
  if (std::find(bodies_.begin(), bodies_.end(), b) == bodies_.end()) bodies_.push_back(b);
  bodiesSorted_ = false;
}
void PhysicsModule::remove(Rigidbody* b) {
  auto it = std::find(bodies_.begin(), bodies_.end(), b);
  if (it != bodies_.end()) bodies_.erase(it);
  bounds_.forget(b);
}
void PhysicsModule::add(Collider* c) {
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end())
    colliders_.push_back(c);
}
void PhysicsModule::remove(Collider* c) {
  auto it = std::find(colliders_.begin(), colliders_.end(), c);
  if (it != colliders_.end()) {
    *it = colliders_.back();
    colliders_.pop_back();
  }
}
void PhysicsModule::add(ConfigurableJoint* j) {
  if (std::find(joints_.begin(), joints_.end(), j) == joints_.end()) joints_.push_back(j);
}
void PhysicsModule::remove(ConfigurableJoint* j) {
  auto it = std::find(joints_.begin(), joints_.end(), j);
  if (it != joints_.end()) joints_.erase(it);
}

void PhysicsModule::physicsStep(Scene&, float dt) {
  ++stepsThisFrame_;
  if (!bodiesSorted_) {
    // Parents write their poses before their children, so a child body is not dragged.
    std::stable_sort(bodies_.begin(), bodies_.end(),
                     [](Rigidbody* a, Rigidbody* b) { return a->depth() < b->depth(); });
    bodiesSorted_ = true;
  }
  for (Rigidbody* b : bodies_) b->syncToPhysics();
  for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->syncToPhysics();
  for (ConfigurableJoint* j : joints_) j->beforeStep(dt);
  world_->step(dt);
  world2D_->step(dt);
  for (Rigidbody* b : bodies_) b->writePose(false);
  for (Rigidbody* b : bodies_) b->recordTransform();
  bounds_.check(bodies_, colliders_);
  deliver(world_->events());
  deliverPendingEvents();
  world2D_->deliverEvents();
}

void PhysicsModule::afterPhysics(Scene&, float) {
  // The fraction of a step that frame time has run past the last step.
  float fixed = Time::fixedDeltaTime();
  accumulator_ += Time::deltaTime() - double(stepsThisFrame_) * fixed;
  stepsThisFrame_ = 0;
  accumulator_ = std::clamp(accumulator_, 0.0, double(fixed));
  world_->setInterpolationAlpha(fixed > 0 ? float(accumulator_ / fixed) : 1.0f);
  // Each body records the pose it writes; one the game moved since the last step keeps the
  // game's pose (the next step teleports the body there).
  for (Rigidbody* b : bodies_)
    if (b->interpolation() != RigidbodyInterpolation::None) b->writePose(true);
  world2D_->writePoses();
}

void PhysicsModule::deliverPendingEvents() {
  std::vector<PhysicsEvent> pending;
  world_->takePendingEvents(pending);
  if (!pending.empty()) deliver(pending);
}

Collider* PhysicsModule::colliderFor(ColliderId id) const {
  PhysicsCollider* pc = world_->collider(id);
  return pc ? colliderOf(pc->userData()) : nullptr;
}

void PhysicsModule::deliver(const std::vector<PhysicsEvent>& events) {
  for (size_t i = 0; i < events.size(); ++i) {
    const PhysicsEvent& e = events[i];
    if (e.type != PhysicsEventType::Exit) {
      // A collider that left during this delivery (its exit went out already) sees no more.
      PhysicsCollider* a = world_->collider(e.a);
      PhysicsCollider* b = world_->collider(e.b);
      if (!a || !b || !a->enabled() || !b->enabled()) continue;
    }
    deliverOne(e, true);
    deliverOne(e, false);
  }
}

void PhysicsModule::deliverOne(const PhysicsEvent& e, bool aSide) {
  Collider* self = colliderFor(aSide ? e.a : e.b);
  Collider* other = colliderFor(aSide ? e.b : e.a);
  if (!self || !other) return;
  Rigidbody* selfBody = self->attachedRigidbody();
  // Triggers tell their own object; the other side of a pair tells the object that owns its
  // body (a compound's root), or its own object without a body.
  GameObject* target =
      (e.trigger && self->isTrigger()) || !selfBody ? self->gameObject() : selfBody->gameObject();
  if (!target || !target->activeInHierarchy()) return;

  if (e.trigger) {
    for (size_t i = 0; i < target->componentCount(); ++i) {
      Component* c = target->componentAt(i);
      if (!c->isActiveAndEnabled()) continue;
      switch (e.type) {
        case PhysicsEventType::Enter:
          c->onTriggerEnter(other);
          break;
        case PhysicsEventType::Stay:
          c->onTriggerStay(other);
          break;
        case PhysicsEventType::Exit:
          c->onTriggerExit(other);
          break;
      }
    }
    return;
  }

  // One Collision per nesting level: a callback may cause further deliveries.
  if (depth_ >= collisions_.size()) collisions_.resize(depth_ + 1);
  Collision& col = collisions_[depth_];
  Rigidbody* otherBody = other->attachedRigidbody();
  col.collider = other;
  col.rigidbody = otherBody;
  col.gameObject = otherBody ? otherBody->gameObject() : other->gameObject();
  col.transform = col.gameObject ? &col.gameObject->transform() : nullptr;
  col.relativeVelocity = aSide ? e.relativeVelocity : -e.relativeVelocity;
  col.contacts.clear();
  const std::vector<ContactPointData>& points = world_->contactPoints();
  if (e.type != PhysicsEventType::Exit)
    for (uint32_t k = 0; k < e.pointCount && e.firstPoint + k < points.size(); ++k) {
      const ContactPointData& p = points[e.firstPoint + k];
      col.contacts.push_back(
          ContactPoint{p.point, aSide ? p.normal : -p.normal, self, other, p.separation});
    }
  ++depth_;
  for (size_t i = 0; i < target->componentCount(); ++i) {
    Component* c = target->componentAt(i);
    if (!c->isActiveAndEnabled()) continue;
    switch (e.type) {
      case PhysicsEventType::Enter:
        c->onCollisionEnter(col);
        break;
      case PhysicsEventType::Stay:
        c->onCollisionStay(col);
        break;
      case PhysicsEventType::Exit:
        c->onCollisionExit(col);
        break;
    }
  }
  --depth_;
}

}  // namespace eng
