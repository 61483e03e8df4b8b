/*
 * Builds a Box2D circle fixture from the radius and the scale.
 */
#include "engine/physics/circle_collider_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace eng {

void CircleCollider2D::visit(FieldVisitor& v) {
  Collider2D::visit(v);
  field(v, "radius", radius);
}

b2Fixture* CircleCollider2D::makeFixture(b2Body& body, Vec2 local, float, Vec2 scale) {
  b2CircleShape circle;
  // Radius -0.5 at scale (2, 3) gives 1.5, and a zero radius gives 0.005.
  circle.m_radius = std::max(std::fabs(radius) * std::max(scale.x, scale.y), 0.005f);
  circle.m_p.Set(local.x, local.y);
  b2FixtureDef def;
  def.shape = &circle;
  def.density = std::max(density, 0.0f);
  // Box2D clones the shape, so the local circle may die here.
  return body.CreateFixture(&def);
}

}  // namespace eng
