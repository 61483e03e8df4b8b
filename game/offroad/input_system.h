#pragma once
// The offroad truck's input by control kind, from the preference "Controll": 0 the arrow keys
// (on-screen arrows shown), 1 the on-screen steering wheel (shown; its angle is read by
// `sWheelControl` once a wheel widget exists), 2 tilt (the device's sideways acceleration
// steers). Throttle, brake and the reverse toggle come from the keyboard in `Keyboard` mode and
// from the on-screen operations in `Mobile` mode. The result goes to the scene's truck each
// frame through its Move() and hand brake.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/math/types.h"

namespace eng {
class GameObject;
}

namespace game {

class TruckController;

class InputSystem : public eng::Component {
  ENG_COMPONENT(InputSystem, eng::Component)

 public:
  enum class InputType : int { Keyboard = 0, Mobile = 1 };
  static constexpr float kSteerRate = 34;  // per second, on-screen steering towards full lock

  InputType controllType = InputType::Keyboard;
  bool autoSwitch = false;  // take `Mobile` at start
  eng::Handle<TruckController> controller;
  float motorInput = 0, steerInput = 0;
  bool handBrake = false, reversing = false;
  bool sWheelControl = false;
  eng::Handle<eng::GameObject> sWheel, arrowKeys, mobileControlls, reverseOn, reverseOff;
  float accelSensibility = 10;
  float accelSmooth = 0.5f;  // s
  eng::Vec3 curAc{0, 0, 0};
  float GetAxisH = 0;
  bool accelInput = false;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void start() override;
  void update() override;

  void Throttle();
  void ThrottleRelease();
  void Steer(bool right);
  void SteerRelease();
  void Brake(bool state);
  void ToggleReversing();

 private:
  eng::Sequence findController();
  void showReverse();
};

}  // namespace game
