#pragma once
// A box collider: `size` (m, full lengths) centred at `center` in the object's frame, both
// scaled by the object's scale.
#include "engine/physics/collider.h"

namespace eng {

class BoxCollider : public Collider {
  ENG_COMPONENT(BoxCollider, Collider)

 public:
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};
  void visit(FieldVisitor& v) override;

 protected:
  bool describeShape(Vec3 scale, ShapeDesc& shape, Vec3& offset) const override;
  bool shapeFieldsChanged() override;

 private:
  bool seen_ = false;
  Vec3 seenCenter_{0, 0, 0}, seenSize_{0, 0, 0};
};

}  // namespace eng
