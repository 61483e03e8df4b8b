#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace eng {

Collider::Collider() = default;
Collider::~Collider() = default;

void Collider::visit(FieldVisitor& v) {
  field(v, "isTrigger", isTrigger_);
  field(v, "sharedMaterial", sharedMaterial);
}

void Collider::setIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (!collider_) return;
  collider_->setTrigger(trigger);
  if (PhysicsModule* m = PhysicsModule::current()) m->deliverPendingEvents();
}

Rigidbody* Collider::attachedRigidbody() const {
  return body_.get();
}

Bounds Collider::bounds() const {
  return collider_ ? collider_->bounds() : Bounds{};
}

Rigidbody* Collider::findBody() const {
  for (GameObject* o = gameObject(); o; o = o->parent()) {
    Rigidbody* b = o->getComponent<Rigidbody>();
    if (b && b->body() && b->isActiveAndEnabled() && !b->isMarkedForDestroy()) return b;
  }
  return nullptr;
}

bool Collider::samePose(const RigidPose& a, const RigidPose& b) {
  // Rotations by the quaternion difference (q and -q are the same rotation): |a - b| is
  // about half the angle between them, so this is about 2e-6 rad. A dot product near 1 would
  // not do: float cannot tell 1 - 1e-9 from 1.
  const Quat d = a.rotation - b.rotation;
  const Quat s = a.rotation + b.rotation;
  const float rotation2 = std::min(glm::dot(d, d), glm::dot(s, s));
  return glm::length(a.position - b.position) < 1e-5f && rotation2 < 1e-12f;
}

uint64_t Collider::frameVersion(const Rigidbody* body) const {
  return body ? transform().versionBelow(&body->transform()) : transform().version();
}

RigidPose Collider::framePose(const Rigidbody* body, Vec3 center) const {
  const Transform& t = transform();
  Quat rotation = t.rotation();
  RigidPose world{t.position() + rotation * center, rotation};
  if (!body) return world;
  const Transform& bt = body->transform();
  RigidPose bodyObject{bt.position(), bt.rotation()};
  return bodyObject.inverse() * world;
}

void Collider::onEnable() {
  PhysicsModule* m = PhysicsModule::current();
  if (!m) {
    PhysicsModule::reportMissing("a collider");
    return;
  }
  build();
  m->add(this);
}

void Collider::build() {
  PhysicsModule* m = PhysicsModule::current();
  if (!m) return;
  scale_ = transform().lossyScale();
  seenVersion_ = transform().version();
  layer_ = gameObject()->layer();
  if (!describeShape(scale_, shape_, center_)) return;  // retried at each step
  body_.assign(findBody());
  pose_ = framePose(body_.get(), center_);
  seenFrameVersion_ = frameVersion(body_.get());
  RigidPose world =
      body_ ? RigidPose{body_->transform().position(), body_->transform().rotation()} * pose_
            : pose_;
  collider_ = std::make_unique<PhysicsCollider>(m->world(), shape_, world, gameObject()->path());
  collider_->setUserData(PhysicsModule::keyOf(this));
  collider_->setTrigger(isTrigger_);
  collider_->setLayer(layer_);
  collider_->setMaterial(sharedMaterial.shared());
  if (body_) collider_->attach(body_->body(), pose_);
}

void Collider::onDisable() {
  PhysicsModule* m = PhysicsModule::current();
  if (collider_) {
    collider_->setEnabled(false);
    if (m) m->deliverPendingEvents();  // both sides are still whole: exits reach them now
    collider_.reset();
  }
  if (m) m->remove(this);
  body_.reset();
}

void Collider::onDestroy() {
  collider_.reset();
}

void Collider::rebindBody() {
  if (!collider_) return;
  Rigidbody* b = findBody();
  if (b == body_.get() && (!b || collider_->attachedBody() == b->body())) return;
  body_.assign(b);
  pose_ = framePose(b, center_);
  seenFrameVersion_ = frameVersion(b);
  collider_->attach(b ? b->body() : nullptr, pose_);
  if (PhysicsModule* m = PhysicsModule::current()) m->deliverPendingEvents();
}

void Collider::syncToPhysics() {
  if (!collider_) {
    build();
    return;
  }
  // The body went away underneath (its component destroyed) or another appeared above.
  Rigidbody* b = body_.get();
  if (b ? collider_->attachedBody() != b->body() : collider_->attachedBody() != nullptr)
    rebindBody();

  const Transform& t = transform();
  uint64_t version = t.version();
  bool moved = false, rescaled = false;
  if (version != seenVersion_) {
    seenVersion_ = version;
    moved = true;
    const Vec3 scale = t.lossyScale();
    rescaled = scale != scale_;
    scale_ = scale;
  }
  const bool fieldsChanged = shapeFieldsChanged();
  ShapeDesc shape;
  Vec3 center;
  if ((moved || fieldsChanged) && describeShape(scale_, shape, center)) {
    if (!shape.sameAs(shape_)) {
      shape_ = shape;
      collider_->setShape(shape);
    }
    // On a body, the frame moves only with the objects between the collider and the body (or
    // with a scale above them); the body carrying them all (every step) leaves it where it
    // is. Taking it again from world poses would only add the rounding of far coordinates.
    const uint64_t frame = frameVersion(body_.get());
    if (frame != seenFrameVersion_ || rescaled || center != center_) {
      seenFrameVersion_ = frame;
      center_ = center;
      RigidPose pose = framePose(body_.get(), center);
      if (!samePose(pose, pose_)) {
        pose_ = pose;
        collider_->setPose(pose);
      }
    }
  }
  if (gameObject()->layer() != layer_) {
    layer_ = gameObject()->layer();
    collider_->setLayer(layer_);
  }
  if (collider_->material().get() != sharedMaterial.get())
    collider_->setMaterial(sharedMaterial.shared());
}

}  // namespace eng
