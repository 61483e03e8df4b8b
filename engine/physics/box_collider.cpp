/*
 * Gives the collider base a box shape built from size, centre and scale, and tells it when the
 * fields have changed.
 */
#include "engine/physics/box_collider.h"

#include <glm/glm.hpp>

#include "engine/physics/physics_types.h"

namespace eng {

void BoxCollider::visit(FieldVisitor& v) {
  Collider::visit(v);
  fieldInRange(v, "center", center, -kMaxColliderExtent, kMaxColliderExtent);
  fieldInRange(v, "size", size, 0, kMaxColliderExtent);
}

bool BoxCollider::describeShape(Vec3 scale, ShapeDesc& shape, Vec3& offset) const {
  // Half lengths, kept positive under a mirrored scale: size 2 at scale -3 gives 3.
  shape = ShapeDesc::box(glm::abs(size * scale) * 0.5f);
  offset = center * scale;
  return true;
}

bool BoxCollider::shapeFieldsChanged() {
  // The first call reports a change, whatever the values.
  const bool changed = !seen_ || center != seenCenter_ || size != seenSize_;
  seen_ = true;
  seenCenter_ = center;
  seenSize_ = size;
  return changed;
}

}  // namespace eng
