#pragma once
// A chase camera for the truck yard and the offroad levels: it hangs behind and beside its
// target, turned with the target's heading only (so a tilting truck does not roll the view),
// eases after it, and looks at a point behind the target so that a towed trailer stays in view.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace eng {
class GameObject;
}

namespace game {

class TruckChaseCamera : public eng::Component {
  ENG_COMPONENT(TruckChaseCamera, eng::Component)

 public:
  eng::Handle<eng::GameObject> target;
  eng::Vec3 offset{-7, 4, -5};    // m, in the target's heading frame (x right, z forward)
  eng::Vec3 lookAt{0, 0.3f, -3};  // m, the point looked at, same frame
  float follow = 4;               // 1/s: how quickly the camera closes on its place

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void lateUpdate() override;

 private:
  void place(float blend);
};

}  // namespace game
