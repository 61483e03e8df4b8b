#include "engine/physics/box_collider.h"

#include <glm/glm.hpp>

namespace eng {

void BoxCollider::visit(FieldVisitor& v) {
  Collider::visit(v);
  field(v, "center", center);
  field(v, "size", size);
}

bool BoxCollider::describeShape(Vec3 scale, ShapeDesc& shape, Vec3& offset) const {
  shape = ShapeDesc::box(glm::abs(size * scale) * 0.5f);
  offset = center * scale;
  return true;
}

bool BoxCollider::shapeFieldsChanged() {
  const bool changed = !seen_ || center != seenCenter_ || size != seenSize_;
  seen_ = true;
  seenCenter_ = center;
  seenSize_ = size;
  return changed;
}

}  // namespace eng
