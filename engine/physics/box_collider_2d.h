#pragma once
// A 2D box collider of `size` (m, scaled by the object's x-y scale).
#include "engine/physics/collider_2d.h"

namespace eng {

class BoxCollider2D : public Collider2D {
  ENG_COMPONENT(BoxCollider2D, Collider2D)

 public:
  Vec2 size{1, 1};
  void visit(FieldVisitor& v) override;

 protected:
  b2Fixture* makeFixture(b2Body& body, Vec2 local, float angle, Vec2 scale) override;
};

}  // namespace eng
