#pragma once
// The free-flying demonstration camera of the traffic scenes: moves in its own axes and turns
// from inputs that UI controls set.
#include "engine/core/component.h"

namespace game {

class TRX_SimpleCamera : public eng::Component {
  ENG_COMPONENT(TRX_SimpleCamera, eng::Component)

 public:
  float InputVertical = 0;
  float InputHorizontal = 0;
  float InputUp = 0;
  float moveSpeed = 5;  // m/s at full input
  float rotSpeed = 2;   // degrees/s at full input
  float inputRotationX = 0;
  float inputRotationY = 0;
  float rotx = 0;  // degrees, accumulated
  float roty = 0;

  void update() override;
  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;

  void ForwardInput(float i) { InputVertical = i; }
  void RightInput(float i) { InputHorizontal = i; }
  void UptInput(float i) { InputUp = i; }
  void RotXinput(float i) { inputRotationX = i; }
  void RotYinput(float i) { inputRotationY = i; }
};

}  // namespace game
