/*
 * Makes the Box2D fixture for a box whose size follows the object's scale.
 */
#include "engine/physics/box_collider_2d.h"

#include <box2d/box2d.h>

#include <algorithm>

namespace eng {

void BoxCollider2D::visit(FieldVisitor& v) {
  Collider2D::visit(v);
  field(v, "size", size);
}

b2Fixture* BoxCollider2D::makeFixture(b2Body& body, Vec2 local, float angle, Vec2 scale) {
  b2PolygonShape box;
  // Half lengths: size 4 at scale -0.5 gives 1, and size 0 gives 0.005, so the polygon never
  // collapses.
  Vec2 h = glm::max(glm::abs(size * scale) * 0.5f, Vec2(0.005f));
  box.SetAsBox(h.x, h.y, b2Vec2(local.x, local.y), angle);
  b2FixtureDef def;
  def.shape = &box;
  def.density = std::max(density, 0.0f);
  // Box2D clones the shape, so the local one may go out of scope.
  return body.CreateFixture(&def);
}

}  // namespace eng
