/*
 * Turns the centre and radius into a scaled sphere description, and detects edits by comparing
 * them with the values seen at the previous check.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_types.h"

namespace eng {

void SphereCollider::visit(FieldVisitor& v) {
  Collider::visit(v);
  fieldInRange(v, "center", center, -kMaxColliderExtent, kMaxColliderExtent);
  fieldInRange(v, "radius", radius, 0, kMaxColliderExtent);
}

bool SphereCollider::describeShape(Vec3 scale, ShapeDesc& shape, Vec3& offset) const {
  // A sphere cannot be stretched, so scale (1, -3, 2) turns radius 0.5 into 1.5.
  float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  shape = ShapeDesc::sphere(radius * s);
  offset = center * scale;
  return true;
}

bool SphereCollider::shapeFieldsChanged() {
  // The first check reports a change whatever the values are.
  const bool changed = !seen_ || center != seenCenter_ || radius != seenRadius_;
  seen_ = true;
  seenCenter_ = center;
  seenRadius_ = radius;
  return changed;
}

}  // namespace eng
