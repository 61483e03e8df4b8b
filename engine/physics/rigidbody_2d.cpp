/*
 * Keeps a Box2D body and the object's transform in step with each other. Enabling creates the body
 * and moves the colliders onto it; disabling moves them off before the body is destroyed. Before a
 * step the public fields and any transform written by the game go into Box2D, and after the step
 * the new pose comes back. The last seen transform version tells the game's writes from this
 * component's own. Without a body, forces and velocity writes are dropped.
 */
#include "engine/physics/rigidbody_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d_world.h"
#include "engine/physics/physics_module.h"

namespace eng {

namespace {
constexpr float kDeg = 57.2957795f;
// fmod keeps the sign of its input, so negative angles need the extra turn: -90 gives 270, 725
// gives 5.
float wrap360(float d) {
  d = std::fmod(d, 360.0f);
  return d < 0 ? d + 360.0f : d;
}
}  // namespace

void Rigidbody2D::visit(FieldVisitor& v) {
  field(v, "mass", mass);
  field(v, "drag", drag);
  field(v, "angularDrag", angularDrag);
  field(v, "gravityScale", gravityScale);
  field(v, "inertia", inertia);
  field(v, "constraints", constraints);
  field(v, "isKinematic", isKinematic);
}

void Rigidbody2D::onEnable() {
  PhysicsModule* m = PhysicsModule::current();
  if (!m) {
    PhysicsModule::reportMissing("a 2D body");
    return;
  }
  b2BodyDef def;
  def.type = isKinematic ? b2_kinematicBody : b2_dynamicBody;
  Vec3 p = transform().position();
  def.position.Set(p.x, p.y);
  def.angle = transform().localEulerAngles().z / kDeg;
  body_ = m->world2D().world().CreateBody(&def);
  seenVersion_ = transform().version();
  m->world2D().add(this);
  // 2D colliders already on this object or below join this body.
  std::vector<Collider2D*> parts;
  gameObject()->getComponentsInChildren(parts, false);
  // The body must exist and be stored before the colliders rebind, and the mass is computed last
  // so that it sees their fixtures.
  for (Collider2D* c : parts) c->rebind();
  updateMass();
}

void Rigidbody2D::onDisable() {
  PhysicsModule* m = PhysicsModule::current();
  if (!m || !body_) return;
  std::vector<Collider2D*> parts;
  gameObject()->getComponentsInChildren(parts, true);
  b2Body* gone = body_;
  m->world2D().remove(this);
  // Cleared before the rebinding below, so that body() no longer offers the body that is about to
  // go.
  body_ = nullptr;
  for (Collider2D* c : parts)
    if (c->fixture() && c->fixture()->GetBody() == gone) c->rebind();  // static, if it stays
  // DestroyBody also destroys fixtures still attached, so colliders must have left by now. Ending
  // its contacts can raise Box2D callbacks, hence event delivery afterwards.
  m->world2D().world().DestroyBody(gone);
  m->world2D().deliverEvents();
}

void Rigidbody2D::updateMass() {
  if (!body_) return;
  // Recomputes inertia from the fixtures; otherwise the read below would return the value set by
  // the previous call.
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  float fromShapes = md.I;
  md.mass = std::max(mass, 1e-4f);
  md.center = b2Vec2(0, 0);
  // With no colliders Box2D has no rotational inertia; a disc of 1 m stands in.
  md.I = inertia > 0 ? inertia : (fromShapes > 0 && md.mass > 0 ? fromShapes : 0.5f * md.mass);
  body_->SetMassData(&md);
}

void Rigidbody2D::beforeStep(float) {
  if (!body_) return;
  body_->SetType(isKinematic ? b2_kinematicBody : b2_dynamicBody);
  body_->SetLinearDamping(std::max(drag, 0.0f));
  body_->SetAngularDamping(std::max(angularDrag, 0.0f));
  body_->SetGravityScale(gravityScale);
  body_->SetFixedRotation((constraints & FreezeRotation2D) != 0);
  // Must follow SetType and SetFixedRotation: when either changes something, Box2D resets the mass
  // data from the fixtures.
  updateMass();
  uint64_t v = transform().version();
  if (v != seenVersion_) {
    // The game turned or moved the object: the body takes over, keeping its spin.
    Vec3 p = transform().position();
    body_->SetTransform(b2Vec2(p.x, p.y), transform().localEulerAngles().z / kDeg);
    seenVersion_ = v;
  }
  // Velocity on a frozen axis is cleared before every step. Gravity is switched off only when both
  // bits are set (value 3); the scale is set afresh above each time, so unfreezing restores it.
  if (constraints & FreezePositionX2D || constraints & FreezePositionY2D) {
    b2Vec2 vel = body_->GetLinearVelocity();
    if (constraints & FreezePositionX2D) vel.x = 0;
    if (constraints & FreezePositionY2D) vel.y = 0;
    body_->SetLinearVelocity(vel);
    if ((constraints & FreezePosition2D) == FreezePosition2D) body_->SetGravityScale(0);
  }
}

void Rigidbody2D::afterStep() {
  if (!body_) return;
  Transform& t = transform();
  if ((constraints & FreezePosition2D) != FreezePosition2D) {
    Vec3 p = t.position();
    b2Vec2 q = body_->GetPosition();
    // A frozen axis keeps the transform's own coordinate, and z is never touched by the 2D
    // simulation.
    t.setPosition(Vec3((constraints & FreezePositionX2D) ? p.x : q.x,
                       (constraints & FreezePositionY2D) ? p.y : q.y, p.z));
  }
  Vec3 e = t.localEulerAngles();
  t.setLocalEulerAngles(Vec3(e.x, e.y, wrap360(body_->GetAngle() * kDeg)));
  // Records the version produced by the writes above; otherwise the next beforeStep would take
  // them for a move by the game.
  seenVersion_ = t.version();
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kDeg : 0.0f;
}
void Rigidbody2D::setAngularVelocity(float d) {
  if (body_ && std::isfinite(d)) body_->SetAngularVelocity(d / kDeg);
}
Vec2 Rigidbody2D::velocity() const {
  if (!body_) return Vec2(0);
  b2Vec2 v = body_->GetLinearVelocity();
  return Vec2(v.x, v.y);
}
void Rigidbody2D::setVelocity(Vec2 v) {
  if (body_ && std::isfinite(v.x) && std::isfinite(v.y)) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}
void Rigidbody2D::addTorque(float torque, ForceMode2D mode) {
  if (!body_ || !std::isfinite(torque)) return;
  // A force acts over the coming step, while an impulse changes the velocity at once. Both wake a
  // sleeping body.
  if (mode == ForceMode2D::Force)
    body_->ApplyTorque(torque, true);
  else
    body_->ApplyAngularImpulse(torque, true);
}
void Rigidbody2D::addForce(Vec2 f, ForceMode2D mode) {
  if (!body_ || !std::isfinite(f.x) || !std::isfinite(f.y)) return;
  if (mode == ForceMode2D::Force)
    body_->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
  else
    body_->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
}
float Rigidbody2D::rotation() const {
  // Box2D's angle is not wrapped, so two full turns from zero read 720 here while the transform
  // shows 0.
  return body_ ? body_->GetAngle() * kDeg : transform().localEulerAngles().z;
}

}  // namespace eng
