/*
 * Steps a Box2D world for the 2D components and tells them about trigger contacts. step lets
 * bodies and colliders prepare, advances Box2D, then lets the bodies take in the result. The
 * listener only notes contacts meanwhile, and deliverEvents calls the handlers afterwards, because
 * Box2D locks its world during a step and bodies cannot be created or destroyed from a contact
 * callback.
 */
#include "engine/physics/physics_2d_world.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody_2d.h"

namespace eng {

// Records sensor contacts as they begin and end (Box2D also ends them when a fixture goes).
class ContactRecorder2D : public b2ContactListener {
 public:
  struct Event {
    bool enter;
    uint64_t a, b;  // collider handle keys
  };
  std::vector<Event> events;

  void BeginContact(b2Contact* c) override { record(c, true); }
  void EndContact(b2Contact* c) override { record(c, false); }

 private:
  void record(b2Contact* c, bool enter) {
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    // One sensor is enough; contacts between two solid fixtures are not recorded.
    if (!fa->IsSensor() && !fb->IsSensor()) return;
    events.push_back(
        {enter, uint64_t(fa->GetUserData().pointer), uint64_t(fb->GetUserData().pointer)});
  }
};

Physics2DWorld::Physics2DWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))),
      recorder_(std::make_unique<ContactRecorder2D>()) {
  world_->SetContactListener(recorder_.get());
}

Physics2DWorld::~Physics2DWorld() {
  // Components may outlive the world: they must not touch its bodies afterwards.
  world_->SetContactListener(nullptr);
}

void Physics2DWorld::add(Rigidbody2D* b) {
  // The list holds raw pointers, at most once each, so a body has to be removed before it is
  // destroyed.
  if (std::find(bodies_.begin(), bodies_.end(), b) == bodies_.end()) bodies_.push_back(b);
}
void Physics2DWorld::remove(Rigidbody2D* b) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), b), bodies_.end());
}
void Physics2DWorld::add(Collider2D* c) {
  if (std::find(colliders_.begin(), colliders_.end(), c) == colliders_.end())
    colliders_.push_back(c);
}
void Physics2DWorld::remove(Collider2D* c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}

void Physics2DWorld::step(float dt) {
  if (bodies_.empty() && colliders_.empty()) return;
  // These loops run over the live lists, so beforeStep and afterStep must not add or remove
  // members.
  for (Rigidbody2D* b : bodies_) b->beforeStep(dt);
  for (Collider2D* c : colliders_) c->beforeStep();
  world_->Step(dt, 8, 3);
  for (Rigidbody2D* b : bodies_) b->afterStep();
}

void Physics2DWorld::writePoses() {}

void Physics2DWorld::deliverEvents() {
  if (recorder_->events.empty()) return;
  std::vector<ContactRecorder2D::Event> events;
  // Swapped out first: a handler that destroys a fixture makes Box2D end its contacts, and those
  // events then go to the emptied list for the next call.
  events.swap(recorder_->events);
  for (const auto& e : events) {
    auto* a = dynamic_cast<Collider2D*>(PhysicsModule::componentOf(e.a));
    auto* b = dynamic_cast<Collider2D*>(PhysicsModule::componentOf(e.b));
    // Events carry keys, so one whose collider can no longer be looked up is dropped here.
    if (!a || !b) continue;
    for (int side = 0; side < 2; ++side) {
      Collider2D* self = side ? b : a;
      Collider2D* other = side ? a : b;
      Rigidbody2D* body = self->attachedRigidbody();
      // A trigger, or a collider without a body, is told on its own object; a solid collider is
      // told on its body's object. When a car's solid wheel enters a zone, the zone's object hears
      // of the wheel and the car's object hears of the zone.
      GameObject* target = self->isTrigger || !body ? self->gameObject() : body->gameObject();
      if (!target || !target->activeInHierarchy()) continue;
      for (size_t i = 0; i < target->componentCount(); ++i) {
        Component* c = target->componentAt(i);
        if (!c->isActiveAndEnabled()) continue;
        if (e.enter)
          c->onTriggerEnter2D(other);
        else
          c->onTriggerExit2D(other);
      }
    }
  }
}

}  // namespace eng
