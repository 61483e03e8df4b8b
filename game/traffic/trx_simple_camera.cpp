/*
 * Moves and turns a camera each frame from stored input values. The operations only store an
 * input, so a motion continues until that input is set back to zero.
 */
#include "game/traffic/trx_simple_camera.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

void TRX_SimpleCamera::update() {
  const float dt = eng::Time::deltaTime();
  // Moving comes before turning, so the step follows the axes of the previous frame's orientation.
  transform().translate(
      eng::Vec3(moveSpeed * InputHorizontal, moveSpeed * InputUp, moveSpeed * InputVertical) * dt,
      eng::Space::Self);
  // The input is subtracted: at full input and the default speed, half a second lowers the angle
  // by 1 degree.
  rotx -= rotSpeed * inputRotationX * dt;
  roty -= rotSpeed * inputRotationY * dt;
  // The orientation is rebuilt from the two accumulated angles, which keeps roll at zero and
  // replaces any rotation set elsewhere.
  transform().setEulerAngles(eng::Vec3(rotx, roty, 0));
}

void TRX_SimpleCamera::visit(eng::FieldVisitor& v) {
  eng::field(v, "InputVertical", InputVertical);
  eng::field(v, "InputHorizontal", InputHorizontal);
  eng::field(v, "InputUp", InputUp);
  eng::field(v, "moveSpeed", moveSpeed);
  eng::field(v, "rotSpeed", rotSpeed);
  eng::field(v, "inputRotationX", inputRotationX);
  eng::field(v, "inputRotationY", inputRotationY);
  eng::field(v, "rotx", rotx);
  eng::field(v, "roty", roty);
}

void TRX_SimpleCamera::operations(eng::OperationList& ops) {
  ops.add("ForwardInput", this, &TRX_SimpleCamera::ForwardInput);
  ops.add("RightInput", this, &TRX_SimpleCamera::RightInput);
  ops.add("UptInput", this, &TRX_SimpleCamera::UptInput);
  ops.add("RotXinput", this, &TRX_SimpleCamera::RotXinput);
  ops.add("RotYinput", this, &TRX_SimpleCamera::RotYinput);
}

}  // namespace game
