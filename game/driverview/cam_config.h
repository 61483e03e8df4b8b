#pragma once
// The outside chase camera the player swings round and zooms with touch gestures: one finger
// turns it about the vehicle and raises or lowers it, two fingers pinch the distance; after
// `TempoVolta` seconds without a drag it swings back behind the vehicle (in front of it while
// reversing). The wait is the stored "tempoCamExt" (whole seconds; 0 when absent: back at once).
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/driverview/touch_drag.h"

namespace eng {
class Rigidbody;
class Transform;
}  // namespace eng

namespace game {

class CamConfig : public eng::Component {
  ENG_COMPONENT(CamConfig, eng::Component)

 public:
  static constexpr const char* kReturnDelayKey = "tempoCamExt";
  static constexpr float kMaxDistance = 20;
  static constexpr float kPinchRate = 0.007f;  // m per pixel of finger separation

  eng::Handle<eng::GameObject> car;  // the followed vehicle
  float distance = 6.4f;             // m behind the vehicle
  float minDistance = 0;
  float height = 1.4f;  // m above the vehicle's origin
  float rotationDamping = 2;

  float localVelocity = 0;  // forward speed in the vehicle's frame, m/s
  float NovaYRot = 0;       // wanted yaw, degrees
  float TempoVolta = 8;     // s before swinging back
  float TempoAtual = 0;     // s since the last drag
  bool Voltar = false;      // swinging back

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;
  void lateUpdate() override;

  const TouchDrag& drag() const { return drag_; }

 private:
  float heightDamping_ = 2;
  eng::Handle<eng::Rigidbody> corpoRigido_;
  TouchDrag drag_;
};

}  // namespace game
