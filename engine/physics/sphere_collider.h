#pragma once
// A sphere collider of `radius` (m) at `center`; the radius scales with the largest axis of
// the object's scale.
#include "engine/physics/collider.h"

namespace eng {

class SphereCollider : public Collider {
  ENG_COMPONENT(SphereCollider, Collider)

 public:
  Vec3 center{0, 0, 0};
  float radius = 0.5f;
  void visit(FieldVisitor& v) override;

 protected:
  bool describeShape(Vec3 scale, ShapeDesc& shape, Vec3& offset) const override;
  bool shapeFieldsChanged() override;

 private:
  bool seen_ = false;
  Vec3 seenCenter_{0, 0, 0};
  float seenRadius_ = 0;
};

}  // namespace eng
