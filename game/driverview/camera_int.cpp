/*
 * Computes one yaw, `RotY`, from either the steering or a finger drag, and setYaw() writes it to
 * the transform.
 */
#include "game/driverview/camera_int.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

namespace math = eng::math;

void CameraInt::visit(eng::FieldVisitor& v) {
  eng::field(v, "AutoRotation", AutoRotation);
  eng::field(v, "WheelRotAux", WheelRotAux);
  eng::field(v, "Controller", Controller);
  eng::field(v, "TimeToBack", TimeToBack);
}

void CameraInt::setYaw() {
  const eng::Vec3 e = transform().localEulerAngles();
  // Keeps the local pitch and roll as they are.
  transform().setLocalRotation(math::fromEuler(eng::Vec3(e.x, RotY, e.z)));
}

void CameraInt::update() {
  const float dt = eng::Time::deltaTime();
  if (AutoRotation) {
    const float steer = WheelRotAux ? WheelRotAux->steerAngle : 0.0f;
    // Without a wheel the target is 0; 15 degrees of steering aims for 30.
    RotY = math::lerp(RotY, steer / 30 * 60, math::clamp(2 * dt, 0, 1));
    setYaw();
    return;
  }
  drag_.update(false);
  if (drag_.rotating) {
    RotY = math::clamp(RotY + drag_.current.deltaPosition.x * 1.7f * dt, kMinYaw, kMaxYaw);
    CurrentTime = 0;
    Back = false;
  } else if (!Back) {
    CurrentTime += dt;
    if (CurrentTime >= TimeToBack) {
      Back = true;
      CurrentTime = 0;
    }
  } else {
    // Moves by the fraction dt of what remains, about 2% in a 0.02 s frame; `Back` stays set until
    // the next drag.
    RotY = math::lerp(RotY, 0, math::clamp(dt, 0, 1));
  }
  setYaw();
}

}  // namespace game
