#pragma once
// Rates of the on-screen controls (per second, used as interpolation speeds), held by the
// scene controller's `sensitivityOfMobileControls`.
#include "engine/core/reflection.h"

namespace game {

struct SensibilityControlsMobile {
  float speedScrollWheelMobile = 0.5f;  // zoom from the two zoom buttons (0.1 … 5)
  float speedJoystickMove = 5;          // steering from the move joystick (0.1 … 10)
  float speedJoystickCamera = 0.4f;     // look from the rotate joystick (0.1 … 10)
  float speedButtonMove = 5;            // throttle/brake from the pedal buttons (0.5 … 10)
  float speedButtonDirection = 5;       // steering from the arrow buttons (0.5 … 10)
  float _speedJoystickCamera = 0.4f;    // look from the camera joystick (0.1 … 10)
  float speedMobileVolant = 10;         // steering from the wheel or tilt (1 … 15)

  void visit(eng::FieldVisitor& v) {
    eng::field(v, "speedScrollWheelMobile", speedScrollWheelMobile);
    eng::field(v, "speedJoystickMove", speedJoystickMove);
    eng::field(v, "speedJoystickCamera", speedJoystickCamera);
    eng::field(v, "speedButtonMove", speedButtonMove);
    eng::field(v, "speedButtonDirection", speedButtonDirection);
    eng::field(v, "_speedJoystickCamera", _speedJoystickCamera);
    eng::field(v, "speedMobileVolant", speedMobileVolant);
  }
};

}  // namespace game
