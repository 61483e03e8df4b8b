#pragma once
// A 2D circle collider of `radius` (m, scaled by the larger of the object's x-y scale).
#include "engine/physics/collider_2d.h"

namespace eng {

class CircleCollider2D : public Collider2D {
  ENG_COMPONENT(CircleCollider2D, Collider2D)

 public:
  float radius = 0.5f;
  void visit(FieldVisitor& v) override;

 protected:
  b2Fixture* makeFixture(b2Body& body, Vec2 local, float angle, Vec2 scale) override;
};

}  // namespace eng
