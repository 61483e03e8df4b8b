#pragma once
// The driver's head inside the cab: a finger dragged off the interface turns it (−35 … 50
// degrees of yaw), and `TimeToBack` seconds after the finger lifts it eases back to straight
// ahead; with `AutoRotation` it looks into the curves instead, two degrees of head turn per
// degree of steering of `WheelRotAux`.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/driverview/touch_drag.h"

namespace eng {
class WheelCollider;
}

namespace game {

class KoVehicleController;

class CameraInt : public eng::Component {
  ENG_COMPONENT(CameraInt, eng::Component)

 public:
  static constexpr float kMinYaw = -35, kMaxYaw = 50;  // degrees

  bool AutoRotation = false;
  float RotY = 0;  // head yaw, degrees
  eng::Handle<eng::WheelCollider> WheelRotAux;
  eng::Handle<KoVehicleController> Controller;  // kept for the scene; not read
  float TimeToBack = 5;                         // s
  float CurrentTime = 0;
  bool Back = false;

  void visit(eng::FieldVisitor& v) override;
  void update() override;

 private:
  void setYaw();
  TouchDrag drag_;
};

}  // namespace game
