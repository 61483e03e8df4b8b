#pragma once
// Stretches a visible suspension spring between its mount and its wheel each frame.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class WheelCollider;
}

namespace game {

class KoVSSuspensionSpringMesh : public eng::Component {
  ENG_COMPONENT(KoVSSuspensionSpringMesh, eng::Component)

 public:
  static constexpr float kMinSizeAdjustment = 0.01f;
  eng::Handle<eng::GameObject> springMesh;        // the visible spring
  eng::Handle<eng::WheelCollider> wheelCollider;  // the wheel it follows
  float springPointOffset = 0;                    // m along the wheel object's right axis
  float sizeAdjustment = 1;                       // length scale per metre, never below 0.01
  bool lookAt = true;                             // turn the spring's forward axis at the wheel

  void visit(eng::FieldVisitor& v) override;
  void update() override;
};

}  // namespace game
