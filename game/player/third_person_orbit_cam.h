#pragma once
// The third-person character's camera: it orbits a pivot above the character (look input from
// the virtual axes "Mouse X" and "Mouse Y": the mouse, a gamepad's right stick or an on-screen
// stick), keeps `camOffset` from the pivot, pulls in when a wall stands between, and eases its
// field of view, offsets and vertical limit towards the targets the behaviours ask for (the
// sprint widens the view; aiming moves the camera over the shoulder).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/physics/raycast_hit.h"

namespace eng {
class Camera;
}

namespace game {

class ThirdPersonOrbitCam : public eng::Component {
  ENG_COMPONENT(ThirdPersonOrbitCam, eng::Component)

 public:
  eng::Handle<eng::GameObject> player;
  eng::Vec3 pivotOffset{0, 1.6f, 0};
  eng::Vec3 camOffset{0.4f, 0.3f, -3.2f};
  float smooth = 10;                // 1/s
  float horizontalAimingSpeed = 6;  // degrees per unit of look input
  float verticalAimingSpeed = 6;
  float maxVerticalAngle = 30;   // degrees up
  float minVerticalAngle = -60;  // degrees down

  void visit(eng::FieldVisitor& v) override;
  void awake() override;
  void lateUpdate() override;

  void SetFOV(float fov) { targetFOV_ = fov; }
  void ResetFOV() { targetFOV_ = defaultFOV_; }
  void SetTargetOffsets(eng::Vec3 pivot, eng::Vec3 cam) {
    targetPivotOffset_ = pivot;
    targetCamOffset_ = cam;
  }
  void ResetTargetOffsets() {
    targetPivotOffset_ = pivotOffset;
    targetCamOffset_ = camOffset;
  }
  void SetMaxVerticalAngle(float angle) { targetMaxVerticalAngle_ = angle; }
  void ResetMaxVerticalAngle() { targetMaxVerticalAngle_ = maxVerticalAngle; }
  // The camera's yaw, degrees.
  float GetH() const { return angleH_; }
  // How far the current pivot offset is from `pivot` (m).
  float GetCurrentPivotMagnitude(eng::Vec3 pivot) const;

 private:
  float angleH_ = 0, angleV_ = 0;
  float defaultFOV_ = 60, targetFOV_ = 60;
  float targetMaxVerticalAngle_ = 30;
  eng::Vec3 smoothPivotOffset_{0, 0, 0}, smoothCamOffset_{0, 0, 0};
  eng::Vec3 targetPivotOffset_{0, 0, 0}, targetCamOffset_{0, 0, 0};
  eng::Handle<eng::Camera> camera_;
  std::vector<eng::RaycastHit> hits_;  // the wall query's results, reused every frame
};

}  // namespace game
