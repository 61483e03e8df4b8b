#pragma once
// 2D colliders: a box (`size`) or a circle (`radius`) at `offset` in the object's x-y plane.
// They join the Rigidbody2D on their object or above it, else stand still with their
// transform. A trigger reports enter and exit (onTriggerEnter2D / onTriggerExit2D) to its
// own object and to the object owning the other side's body.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/types.h"

class b2Body;
class b2Fixture;

namespace eng {

class Rigidbody2D;

class Collider2D : public Component {
  ENG_COMPONENT(Collider2D, Component)

 public:
  bool isTrigger = false;
  Vec2 offset{0, 0};
  float density = 1.0f;  // kg/m², for the body's mass distribution

  Rigidbody2D* attachedRigidbody() const;
  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;

  // 2D world side.
  void beforeStep();
  b2Fixture* fixture() const { return fixture_; }
  // Drops the fixture (its pairs end) and, when still active, builds it on the body that is
  // now nearest.
  void rebind();
  void release();

 protected:
  // Adds the fixture to `body` in its frame (the collider's object placed at `local`).
  virtual b2Fixture* makeFixture(b2Body& body, Vec2 local, float angle, Vec2 scale) = 0;

 private:
  void build();
  Handle<Rigidbody2D> body_;
  b2Body* ownBody_ = nullptr;  // static body when there is no Rigidbody2D
  b2Fixture* fixture_ = nullptr;
  uint64_t seenVersion_ = 0;
  bool builtTrigger_ = false;
};

}  // namespace eng
