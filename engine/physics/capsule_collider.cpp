/*
 * Turns the capsule's fields and the object's scale into a shape description, and remembers the
 * last field values so that a step can skip a capsule where nothing changed.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics_types.h"

namespace eng {

void CapsuleCollider::visit(FieldVisitor& v) {
  Collider::visit(v);
  fieldInRange(v, "center", center, -kMaxColliderExtent, kMaxColliderExtent);
  fieldInRange(v, "radius", radius, 0, kMaxColliderExtent);
  fieldInRange(v, "height", height, 0, kMaxColliderExtent);
  fieldInRange(v, "direction", direction, 0, 2);
}

bool CapsuleCollider::describeShape(Vec3 scale, ShapeDesc& shape, Vec3& offset) const {
  int axis = direction >= 0 && direction <= 2 ? direction : 1;
  Vec3 s = glm::abs(scale);
  float across = axis == 0   ? std::max(s.y, s.z)
                 : axis == 1 ? std::max(s.x, s.z)
                             : std::max(s.x, s.y);
  shape = ShapeDesc::capsule(radius * across, height * s[axis], axis);
  // The scale keeps its sign here, so a mirrored object mirrors the centre too, while the sizes
  // above use absolute values.
  offset = center * scale;
  return true;
}

bool CapsuleCollider::shapeFieldsChanged() {
  // Without seen_, a first call whose fields all equal the zero defaults would report no change.
  const bool changed = !seen_ || center != seenCenter_ || radius != seenRadius_ ||
                       height != seenHeight_ || direction != seenDirection_;
  seen_ = true;
  seenCenter_ = center;
  seenRadius_ = radius;
  seenHeight_ = height;
  seenDirection_ = direction;
  return changed;
}

}  // namespace eng
