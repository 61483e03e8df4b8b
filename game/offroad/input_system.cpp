/*
 * Turns tilt, keyboard or on-screen operations into one steering, throttle and hand brake state
 * and hands it to the truck each frame. start() picks the steering widgets from the stored
 * preference and launches a sequence that looks up the truck and settles the input mode at the end
 * of the frame. update() does nothing until the truck handle resolves. In Mobile mode the
 * operations write motorInput, steerInput and handBrake, and update() passes on whatever they last
 * left there.
 */
#include "game/offroad/input_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/prefs/preference_store.h"
#include "game/offroad/truck_controller.h"

namespace game {

namespace {

// A handle that resolves to nothing is passed over, so a scene may leave out widgets.
void show(const eng::Handle<eng::GameObject>& object, bool visible) {
  if (eng::GameObject* o = object.get()) o->setActive(visible);
}

}  // namespace

void InputSystem::visit(eng::FieldVisitor& v) {
  eng::field(v, "controllType", controllType);
  eng::field(v, "autoSwitch", autoSwitch);
  eng::field(v, "controller", controller);
  eng::field(v, "motorInput", motorInput);
  eng::field(v, "steerInput", steerInput);
  eng::field(v, "handBrake", handBrake);
  eng::field(v, "reversing", reversing);
  eng::field(v, "sWheelControl", sWheelControl);
  eng::field(v, "sWheel", sWheel);
  eng::field(v, "arrowKeys", arrowKeys);
  eng::field(v, "mobileControlls", mobileControlls);
  eng::field(v, "reverseOn", reverseOn);
  eng::field(v, "reverseOff", reverseOff);
  eng::field(v, "accelSensibility", accelSensibility);
  eng::field(v, "accelSmooth", accelSmooth);
  eng::field(v, "curAc", curAc);
  eng::field(v, "GetAxisH", GetAxisH);
  eng::field(v, "accelInput", accelInput);
}

void InputSystem::operations(eng::OperationList& ops) {
  ops.add("Throttle", this, &InputSystem::Throttle);
  ops.add("ThrottleRelease", this, &InputSystem::ThrottleRelease);
  ops.add("Steer", this, &InputSystem::Steer);
  ops.add("SteerRelease", this, &InputSystem::SteerRelease);
  ops.add("Brake", this, &InputSystem::Brake);
  ops.add("ToggleReversing", this, &InputSystem::ToggleReversing);
}

void InputSystem::start() {
  const int kind = eng::PreferenceStore::instance().getInt("Controll");
  switch (kind) {
    case 1:
      show(sWheel, true);
      show(arrowKeys, false);
      sWheelControl = true;
      break;
    case 2:
      show(sWheel, false);
      show(arrowKeys, false);
      accelInput = true;
      break;
    default:
      // A stored 0 gets the arrows silently; other unlisted values get them after a warning.
      if (kind != 0)
        eng::Log::warning("InputSystem: unknown control kind " + std::to_string(kind) +
                          " in \"Controll\"; the arrows are used");
      show(sWheel, false);
      show(arrowKeys, true);
      sWheelControl = false;
      break;
  }
  showReverse();
  startSequence(findController());
}

eng::Sequence InputSystem::findController() {
  co_await eng::endOfFrame();
  if (!controller) controller = gameObject()->scene()->findObjectOfType<TruckController>();
  // Settled before the line below, so the on-screen controls match the final mode.
  if (autoSwitch) controllType = InputType::Mobile;
  show(mobileControlls, controllType == InputType::Mobile);
}

void InputSystem::showReverse() {
  show(reverseOn, reversing);
  show(reverseOff, !reversing);
}

void InputSystem::update() {
  TruckController* truck = controller.get();
  if (!truck) return;
  const float dt = eng::Time::deltaTime();
  if (accelInput) {
    // The share of the gap closed this frame: 0.02 s with accelSmooth 0.5 gives 0.04. The clamp
    // stops a long frame from overshooting, and a smoothing time of 0 or less follows the sensor
    // directly.
    const float k = accelSmooth > 0 ? std::clamp(dt / accelSmooth, 0.0f, 1.0f) : 1.0f;
    curAc += (eng::Input::acceleration() - curAc) * k;
    // With a sensibility of 10, a sideways reading of 0.1 is already full lock. In Keyboard mode
    // the axis read below replaces this steerInput.
    GetAxisH = steerInput = std::clamp(accelSensibility * curAc.x, -1.0f, 1.0f);
  }
  if (controllType == InputType::Keyboard) {
    const float vertical = eng::Input::getAxis("Vertical");
    // Only the upward axis drives, with the sign taken from `reversing`; the downward axis applies
    // the hand brake instead of backing up.
    motorInput = vertical > 0 ? (reversing ? -1.0f : 1.0f) : 0.0f;
    steerInput = eng::Input::getAxis("Horizontal");
    handBrake = eng::Input::getKey(eng::KeyCode::Space) || vertical < 0;
    // Comes after motorInput is set, so the new direction reaches the throttle on the next frame.
    if (eng::Input::getKeyDown(eng::KeyCode::R)) ToggleReversing();
  }
  truck->Move(steerInput, motorInput, handBrake ? truck->brakePower : 0.0f);
  truck->setHandBrake(handBrake);
}

void InputSystem::Throttle() {
  motorInput = reversing ? -1.0f : 1.0f;
}

void InputSystem::ThrottleRelease() {
  if (controllType == InputType::Mobile) motorInput = 0;
}

// Closes part of the remaining gap per call, so it has to be repeated while the arrow is held: at
// 0.02 s the share is 0.68, taking the steering from 0 to 0.68 and then to about 0.9.
void InputSystem::Steer(bool right) {
  const float target = right ? 1.0f : -1.0f;
  steerInput += (target - steerInput) * std::clamp(eng::Time::deltaTime() * kSteerRate, 0.0f, 1.0f);
}

void InputSystem::SteerRelease() {
  if (controllType == InputType::Mobile) steerInput = 0;
}

void InputSystem::Brake(bool state) {
  handBrake = state;
}

// Leaves motorInput alone; in Mobile mode the new direction counts from the next Throttle().
void InputSystem::ToggleReversing() {
  reversing = !reversing;
  showReverse();
}

}  // namespace game
