/*
 * Keeps one Box2D fixture per collider, on the nearest usable Rigidbody2D at or above the object,
 * or else on a static body of its own. Enabling registers with the 2D world and builds the
 * fixture. Before a step, a missing fixture is built, a changed trigger flag causes a rebuild, and
 * a static body follows its transform. Releasing undoes the build and then delivers the recorded
 * events.
 */
#include "engine/physics/collider_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/physics_2d_world.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/rigidbody_2d.h"

namespace eng {

namespace {
// Degrees per radian: dividing by it turns Euler angles into Box2D's radians, so 90 becomes about
// 1.5708.
constexpr float kDeg = 57.2957795f;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return body_.get();
}

void Collider2D::visit(FieldVisitor& v) {
  field(v, "isTrigger", isTrigger);
  field(v, "offset", offset);
  field(v, "density", density);
}

void Collider2D::onEnable() {
  PhysicsModule* m = PhysicsModule::current();
  if (!m) {
    PhysicsModule::reportMissing("a 2D collider");
    return;
  }
  m->world2D().add(this);
  build();
}

void Collider2D::onDisable() {
  release();
  if (PhysicsModule* m = PhysicsModule::current()) m->world2D().remove(this);
}

void Collider2D::rebind() {
  release();
  if (isActiveAndEnabled()) build();
}

void Collider2D::build() {
  PhysicsModule* m = PhysicsModule::current();
  if (!m || fixture_) return;
  Rigidbody2D* body = nullptr;
  for (GameObject* o = gameObject(); o && !body; o = o->parent()) {
    Rigidbody2D* b = o->getComponent<Rigidbody2D>();
    if (b && b->body() && b->isActiveAndEnabled()) body = b;
  }
  body_ = body;
  Vec3 scale3 = transform().lossyScale();
  Vec2 scale(std::fabs(scale3.x), std::fabs(scale3.y));
  b2Body* target;
  Vec2 local(0);
  float angle = 0;
  if (body) {
    target = body->body();
    // Place the collider in the body's frame.
    Vec3 rel = transform().position() - body->transform().position();
    float bodyAngle = target->GetAngle();
    float c = std::cos(-bodyAngle), s = std::sin(-bodyAngle);
    // Turns the world offset back by the body's angle: with the body at 90 degrees, (0, 2) becomes
    // (2, 0).
    local = Vec2(c * rel.x - s * rel.y, s * rel.x + c * rel.y);
    angle = (body->gameObject() == gameObject()) ? 0.0f
                                                 : transform().eulerAngles().z / kDeg - bodyAngle;
  } else {
    b2BodyDef def;
    def.type = b2_staticBody;
    Vec3 p = transform().position();
    def.position.Set(p.x, p.y);
    def.angle = transform().eulerAngles().z / kDeg;
    ownBody_ = m->world2D().world().CreateBody(&def);
    target = ownBody_;
  }
  fixture_ = makeFixture(*target, local + offset * scale, angle, scale);
  if (fixture_) {
    fixture_->SetSensor(isTrigger);
    fixture_->GetUserData().pointer = uintptr_t(PhysicsModule::keyOf(this));
  }
  builtTrigger_ = isTrigger;
  seenVersion_ = transform().version();
  if (body) body->updateMass();
}

void Collider2D::release() {
  PhysicsModule* m = PhysicsModule::current();
  // Without the module the Box2D world cannot be reached, so the pointers are only dropped.
  if (!m) {
    fixture_ = nullptr;
    ownBody_ = nullptr;
    return;
  }
  b2World& w = m->world2D().world();
  // The fixture goes before its body, because destroying the body would free it too and leave
  // fixture_ dangling.
  if (fixture_) {
    b2Body* owner = fixture_->GetBody();
    owner->DestroyFixture(fixture_);  // Box2D ends its contacts: exits are recorded
    fixture_ = nullptr;
  }
  if (ownBody_) {
    w.DestroyBody(ownBody_);
    ownBody_ = nullptr;
  }
  m->world2D().deliverEvents();  // both sides still exist now
}

void Collider2D::beforeStep() {
  if (!fixture_) {
    build();
    return;
  }
  // The flag is a plain public field, so a change shows only against the value last built with.
  if (builtTrigger_ != isTrigger) {
    rebind();
    return;
  }
  uint64_t v = transform().version();
  if (ownBody_ && v != seenVersion_) {
    Vec3 p = transform().position();
    ownBody_->SetTransform(b2Vec2(p.x, p.y), transform().eulerAngles().z / kDeg);
    seenVersion_ = v;
  }
}

}  // namespace eng
