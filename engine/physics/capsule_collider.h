#pragma once
// A capsule collider: `height` (m, caps included) along `direction` (0 = x, 1 = y, 2 = z) and
// `radius`, at `center`. Height scales with the scale along its axis, the radius with the
// larger of the two others. Height and radius may change at run time.
#include "engine/physics/collider.h"

namespace eng {

class CapsuleCollider : public Collider {
  ENG_COMPONENT(CapsuleCollider, Collider)

 public:
  Vec3 center{0, 0, 0};
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  void visit(FieldVisitor& v) override;

 protected:
  bool describeShape(Vec3 scale, ShapeDesc& shape, Vec3& offset) const override;
  bool shapeFieldsChanged() override;

 private:
  bool seen_ = false;
  Vec3 seenCenter_{0, 0, 0};
  float seenRadius_ = 0, seenHeight_ = 0;
  int seenDirection_ = 0;
};

}  // namespace eng
