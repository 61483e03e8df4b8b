// The scene controller's on-screen controls: the widgets found under "Canvas/Default", the
// command buttons wired to their handlers, the steering wheel's drag model, which widgets and
// buttons show for which control type and situation, and the reading of the four touch types
// into the five inputs.
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "engine/ui/button.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/scene/joystick.h"
#include "game/scene/ko_button.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

using eng::Vec2;
namespace math = eng::math;

namespace {

constexpr float kWheelMaxAngle = 200;     // degrees
constexpr float kWheelReturnSpeed = 200;  // degrees per second
constexpr float kWheelDeadRadius = 20;    // pixels around the centre that turn nothing
constexpr float kTiltFullLock = 2;        // steering per unit of device acceleration x
constexpr float kLookLerpRate = 5;        // 1/s, look inputs from a joystick

// Moves a fraction t of the remaining way. With dt 0.02 and rate 5, t is 0.1, so from 0 towards 1
// the value goes 0.1, then 0.19. The clamp makes a long frame land on the target: 0.3 s at rate 5
// gives 1.5, used as 1.
float lerpInput(float current, float target, float t) {
  return current + (target - current) * math::clamp(t, 0, 1);
}

// A missing object and an object without the component both give null, so callers need only one
// check for an optional widget.
template <class Widget>
Widget* widgetAt(eng::GameObject& root, const char* path) {
  eng::GameObject* o = root.find(path);
  return o ? o->getComponent<Widget>() : nullptr;
}

// Compares the object's own active flag first, so repeated calls with the same answer do not call
// setActive again. Null objects are ignored.
void show(eng::GameObject* o, bool shown) {
  if (o && o->activeSelf() != shown) o->setActive(shown);
}

template <class Widget>
void show(const eng::Handle<Widget>& w, bool shown) {
  if (Widget* widget = w.get()) show(widget->gameObject(), shown);
}

// An absent button reads as 0, the same as one that gives no input.
float output(const eng::Handle<KoButton>& b) {
  return b ? b->buttonInput : 0.0f;
}

}  // namespace

void KoSceneController::InitializeUI() {
  eng::GameObject& self = *gameObject();
  if (eng::GameObject* canvas = self.find("Canvas")) {
    canvas->setActive(true);
    myCanvas = canvas;
  }
  joystickMove = widgetAt<Joystick>(self, "Canvas/Default/JoystickM");
  joystickRotate = widgetAt<Joystick>(self, "Canvas/Default/JoystickR");
  joystickCamera = widgetAt<Joystick>(self, "Canvas/Default/KoJoystickCamera");
  buttonLeft = widgetAt<KoButton>(self, "Canvas/Default/KoButtonLeft");
  buttonRight = widgetAt<KoButton>(self, "Canvas/Default/KoButtonRight");
  buttonUp = widgetAt<KoButton>(self, "Canvas/Default/KoButtonUp");
  buttonDown = widgetAt<KoButton>(self, "Canvas/Default/KoButtonDown");
  buttonScrollUp = widgetAt<KoButton>(self, "Canvas/Default/scrollUp");
  buttonScrollDown = widgetAt<KoButton>(self, "Canvas/Default/scrollDown");
  androidInputVolant = self.find("Canvas/Default/volant");

  // The prompt names the key the player presses.
  if (eng::GameObject* prompt = enterOrExitVehicleText.get())
    if (auto* text = prompt->getComponent<eng::Text>())
      text->setText("Press '" + std::string(eng::keyCodeName(controls.enterEndExit)) +
                    "' to enter the vehicle.");
  // Start-up begins with the prompt hidden and no enter or exit request waiting.
  setPrompt(false);
  enterAndExitBoolMobile = false;
  sceneName = eng::Engine::hasInstance() ? eng::Engine::instance().activeSceneName()
                                         : gameObject()->scene()->name();
  scenePath_ = gameObject()->scene()->path();

  // Must follow the scene's button setup and come before the first visibility pass, because it
  // clears the flags of commands that have no usable button.
  SetVoidsOnMobileButtons();
  // Both wheel limits are overwritten here, whatever the fields held. rectT has to be filled
  // before UpdateRect, which returns without setting centerPoint when the rectangle is missing.
  if (eng::GameObject* wheel = androidInputVolant.get()) {
    maxAngle = kWheelMaxAngle;
    rotateSpeed = kWheelReturnSpeed;
    rectT = wheel->getComponent<eng::RectTransform>();
    InitEventsSystem();
    UpdateRect();
  }
  timerOptimizationLoop = 0;
}

// One table ties each command's button object, enable flag and handler together through member
// pointers, so the loop below treats all of them alike. A new command needs a row here as well as
// its show line in EnableOrDisableButtons.
void KoSceneController::SetVoidsOnMobileButtons() {
  using K = KoSceneController;
  struct Command {
    eng::Handle<eng::GameObject> Controls::*button;
    bool Controls::*flag;
    void (K::*handler)();
  };
  // The 17 commands in the order of the key table.
  static constexpr Command kCommands[] = {
      {&Controls::manualOrAutoGearsMobileButton, &Controls::enable_manualOrAutoGears_Button_Mobile,
       &K::Mobile_ManualOrAutoGearsButton},
      {&Controls::increasedGearMobileButton, &Controls::enable_increasedGear_Button_Mobile,
       &K::Mobile_IncreasedGearButton},
      {&Controls::decreasedGearMobileButton, &Controls::enable_decreasedGear_Button_Mobile,
       &K::Mobile_DecreasedGearButton},
      {&Controls::flashesRightAlertMobileButton, &Controls::enable_flashesRightAlert_Button_Mobile,
       &K::Mobile_FlashesRightAlertButton},
      {&Controls::flashesLeftAlertMobileButton, &Controls::enable_flashesLeftAlert_Button_Mobile,
       &K::Mobile_FlashesLeftAlertButton},
      {&Controls::mainLightsMobileButton, &Controls::enable_mainLightsInput_Button_Mobile,
       &K::Mobile_MainLightsButton},
      {&Controls::extraLightsMobileButton, &Controls::enable_extraLightsInput_Button_Mobile,
       &K::Mobile_ExtraLightsButton},
      {&Controls::headlightsMobileButton, &Controls::enable_headlightsInput_Button_Mobile,
       &K::Mobile_HeadLightsButton},
      {&Controls::warningLightsMobileButton, &Controls::enable_warningLightsInput_Button_Mobile,
       &K::Mobile_WarningLightsButton},
      {&Controls::reloadSceneMobileButton, &Controls::enable_reloadScene_Button_Mobile,
       &K::Mobile_ReloadSceneButton},
      {&Controls::pauseMobileButton, &Controls::enable_pause_Button_Mobile, &K::Mobile_PauseButton},
      {&Controls::startTheVehicleMobileButton, &Controls::enable_startTheVehicle_Button_Mobile,
       &K::Mobile_StartTheVehicleButton},
      {&Controls::enterEndExitMobileButton, &Controls::enable_enterEndExit_Button_Mobile,
       &K::Mobile_EnterAndExitButton},
      {&Controls::hornMobileButton, &Controls::enable_hornInput_Button_Mobile,
       &K::Mobile_HornButton},
      {&Controls::handBrakeMobileButton, &Controls::enable_handBrakeInput_Button_Mobile,
       &K::Mobile_HandBrakeButton},
      {&Controls::switchingCamerasMobileButton, &Controls::enable_switchingCameras_Button_Mobile,
       &K::Mobile_SwitchingCamerasInputButton},
      {&Controls::changeSuspensionHeightMobileButton,
       &Controls::enable_changeSuspensionHeight_Button_Mobile,
       &K::Mobile_ChangeSuspensionHeightInputButton},
  };
  for (const Command& c : kCommands) {
    eng::Handle<eng::GameObject>& button = controls.*c.button;
    eng::Button* b = button ? button->getComponent<eng::Button>() : nullptr;
    if (!b) {
      // Clearing the flag turns the command off everywhere at once: its handler returns early and
      // EnableOrDisableButtons keeps it hidden. It stays off until something sets the flag again.
      controls.*c.flag = false;
      continue;
    }
    // The button's click does this command and nothing else (bindings made in the scene go).
    b->onClick.replaceWith([this, handler = c.handler] { (this->*handler)(); });
  }
}

void KoSceneController::InitEventsSystem() {
  eng::GameObject* wheel = androidInputVolant.get();
  if (!wheel) return;
  // An event trigger already on the wheel is reused, and one is added only when there is none. The
  // listeners capture this controller, so it must outlive their use.
  auto* trigger = wheel->getComponent<eng::EventTrigger>();
  if (!trigger) trigger = wheel->addComponent<eng::EventTrigger>();
  trigger->addListener(eng::PointerEventType::PointerDown,
                       [this](eng::PointerEventData& e) { PressEvent(e); });
  trigger->addListener(eng::PointerEventType::Drag,
                       [this](eng::PointerEventData& e) { DragEvent(e); });
  trigger->addListener(eng::PointerEventType::PointerUp,
                       [this](eng::PointerEventData& e) { ReleaseEvent(e); });
}

// centerPoint is a snapshot in the same coordinates as the pointer positions. Call this again
// after the wheel graphic moves or changes size, or the drag angles are measured from the old
// centre.
void KoSceneController::UpdateRect() {
  eng::RectTransform* r = rectT.get();
  if (!r) return;
  Vec2 corners[4];  // bottom-left, top-left, top-right, bottom-right
  r->worldCorners(corners);
  // Two opposite corners are enough. With bottom-left (100, 50) and top-right (300, 250), both
  // sides are 200 and the centre is (200, 150).
  const float x = corners[0].x, y = corners[2].y;
  const float width = corners[2].x - corners[0].x;
  const float height = corners[2].y - corners[0].y;
  centerPoint = Vec2(x + width / 2, y - height / 2);
}

float KoSceneController::wheelPointerAngle(Vec2 point) const {
  const Vec2 d = point - centerPoint;
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (!(len > 0)) return 0;  // no direction at the centre
  // The cosine to screen up is the offset's y over its length. Rounding could push it just past 1,
  // where acos gives NaN, hence the clamp. Offsets (10, 10) and (-10, 10) both give 45 degrees;
  // DragEvent supplies the sign.
  const float cosine = math::clamp(d.y / len, -1, 1);
  return std::acos(cosine) * 180.0f / 3.14159265358979f;
}

// Recording the pointer's angle makes the first drag count from the point of touch, so the wheel
// does not jump. wheelAngle is kept, so a wheel caught on its way back continues from where it is.
void KoSceneController::PressEvent(eng::PointerEventData& e) {
  wheelBeingHeld = true;
  wheelPrevAngle = wheelPointerAngle(e.position);
}

void KoSceneController::DragEvent(eng::PointerEventData& e) {
  const Vec2 p = e.position;
  const float a = wheelPointerAngle(p);
  const Vec2 d = p - centerPoint;
  // Near the centre a tiny movement changes the angle greatly, so such drags do not turn the
  // wheel. Squared lengths are compared, 400 for the 20 pixel radius, which avoids a square root.
  if (d.x * d.x + d.y * d.y > kWheelDeadRadius * kWheelDeadRadius) {
    // Clockwise is positive on both halves: the angle from up grows on the right and shrinks
    // on the left as the pointer goes round clockwise.
    const float delta = a - wheelPrevAngle;
    // On the right, going from 30 to 50 degrees adds 20. On the left, going clockwise from 50 to
    // 30 gives a delta of -20, which is negated and also adds 20.
    wheelAngle += p.x > centerPoint.x ? delta : -delta;
  }
  // Updated inside the dead radius too; otherwise the first drag outside it would add the whole
  // angle passed over in the middle.
  wheelPrevAngle = a;
  // Turning past the limit is not remembered, so the wheel answers at once when the pointer turns
  // back.
  wheelAngle = math::clamp(wheelAngle, -maxAngle, maxAngle);
}

// The last movement is applied before the wheel is let go. The return to centre then starts with
// the next updateSteeringWheel.
void KoSceneController::ReleaseEvent(eng::PointerEventData& e) {
  DragEvent(e);
  wheelBeingHeld = false;
}

void KoSceneController::updateSteeringWheel(float dt) {
  eng::GameObject* wheel = androidInputVolant.get();
  if (!wheel) return;
  // With a return speed of 200 and dt 0.02 the step is 4 degrees, so 10 goes to 6, 2 and then 0.
  // Setting 0 once the rest fits in one step keeps the wheel from swinging past the centre and
  // back.
  if (!wheelBeingHeld && std::fabs(wheelAngle) > 1e-4f) {
    const float step = rotateSpeed * dt;
    wheelAngle =
        std::fabs(wheelAngle) <= step ? 0.0f : wheelAngle - std::copysign(step, wheelAngle);
  }
  // The value comes after the return step, so steering and picture agree within the frame: 100
  // degrees of 200 gives 0.5. wheelAngle counts clockwise as positive, and the picture takes its
  // negative about z.
  KobuttonHorizontal = GetClampedValue();
  wheel->transform().setLocalRotation(math::fromEuler(eng::Vec3(0, 0, -wheelAngle)));
}

// The state test is needed because vehicleCode can still refer to the last vehicle after the
// player has left it, or to one under AI control.
KoVehicleController* KoSceneController::mobileVehicle(bool buttonFlag) const {
  if (error || !buttonFlag) return nullptr;
  KoVehicleController* v = vehicleCode.get();
  return v && v->_vehicleState == KoVehicleController::isPlayer ? v : nullptr;
}

void KoSceneController::EnableOrDisableButtons(bool insideInCar) {
  Controls& c = controls;
  // Every show call below depends on this directly or through `in`, so keyboard mode hides all
  // these buttons and widgets.
  const bool touch = isTouchType();
  // The conditions read the vehicle; without one only the scene's own buttons can show.
  const KoVehicleController* v = vehicleCode.get();
  // `in` includes the null test on v. Later conditions put it first, so short-circuiting keeps v
  // from being read when there is no vehicle; keep that order when adding one.
  const bool in = touch && insideInCar && v;
  const bool manual = v && !v->automaticGears;
  show(c.manualOrAutoGearsMobileButton.get(), in && c.enable_manualOrAutoGears_Button_Mobile);
  show(c.increasedGearMobileButton.get(), in && manual && c.enable_increasedGear_Button_Mobile);
  show(c.decreasedGearMobileButton.get(), in && manual && c.enable_decreasedGear_Button_Mobile);
  const bool signals = in && v->kovs_useWarningOrFlashingLights;
  show(c.flashesRightAlertMobileButton.get(), signals && c.enable_flashesRightAlert_Button_Mobile);
  show(c.flashesLeftAlertMobileButton.get(), signals && c.enable_flashesLeftAlert_Button_Mobile);
  show(c.warningLightsMobileButton.get(), signals && c.enable_warningLightsInput_Button_Mobile);
  show(c.mainLightsMobileButton.get(),
       in && v->kovs_useMainLights && c.enable_mainLightsInput_Button_Mobile);
  show(c.headlightsMobileButton.get(),
       in && v->kovs_useHeadLights && c.enable_headlightsInput_Button_Mobile);
  show(c.extraLightsMobileButton.get(),
       in && v->kovs_useExtraLights && c.enable_extraLightsInput_Button_Mobile);
  // Reload and pause do not depend on a vehicle and stay visible on foot. The enter/exit button
  // also shows on foot, but only when the scene has a player object.
  show(c.reloadSceneMobileButton.get(), touch && c.enable_reloadScene_Button_Mobile);
  show(c.pauseMobileButton.get(), touch && c.enable_pause_Button_Mobile);
  show(c.startTheVehicleMobileButton.get(), in && c.enable_startTheVehicle_Button_Mobile);
  show(c.enterEndExitMobileButton.get(), touch && player && c.enable_enterEndExit_Button_Mobile);
  show(c.hornMobileButton.get(),
       in && static_cast<bool>(v->_sounds.hornSound) && c.enable_hornInput_Button_Mobile);
  show(c.handBrakeMobileButton.get(), in && manual && c.enable_handBrakeInput_Button_Mobile);
  show(c.switchingCamerasMobileButton.get(),
       in && v->_cameras.vehicleCameras.size() > 1 && c.enable_switchingCameras_Button_Mobile);
  show(c.changeSuspensionHeightMobileButton.get(),
       in && !v->_suspension.vehicleCustomHeights.empty() &&
           c.enable_changeSuspensionHeight_Button_Mobile);

  // Driving widgets by control type; G is the live camera's group (1 orbit, 2 head-look).
  const int g = in ? v->cameras().group() : 0;
  const bool hasCameras = in && !v->_cameras.vehicleCameras.empty();
  const ControlType t = selectControls;
  show(joystickMove, in && t == mobileJoystick);
  // The look joysticks exclude each other: this one belongs to the two-joystick type,
  // joystickCamera to the other touch types. Both need camera group 1 or 2, while the zoom buttons
  // need group 1.
  show(joystickRotate, in && t == mobileJoystick && (g == 1 || g == 2));
  show(joystickCamera, in && t != mobileJoystick && hasCameras && (g == 1 || g == 2));
  show(buttonScrollUp, in && g == 1);
  show(buttonScrollDown, in && g == 1);
  show(buttonLeft, in && t == mobileButton);
  show(buttonRight, in && t == mobileButton);
  // The pedals serve the arrow, wheel and tilt types alike; only the two-joystick type takes its
  // throttle from a stick.
  show(buttonUp, in && t != mobileJoystick);
  show(buttonDown, in && t != mobileJoystick);
  show(androidInputVolant.get(), in && t == mobileVolant);
}

// Each touch type first yields a raw steering and pedal value, which is then eased into the shared
// inputs. A missing widget leaves its input at the last value instead of setting it to zero.
void KoSceneController::readMobileInputs() {
  const float dt = eng::Time::deltaTime();
  const SensibilityControlsMobile& s = sensitivityOfMobileControls;
  if (selectControls == mobileJoystick) {
    Joystick* move = joystickMove.get();
    Joystick* rotate = joystickRotate.get();
    // With neither joystick present the method ends here, so the zoom reading at the bottom is
    // skipped too.
    if (!move && !rotate) return;
    if (move) {
      vectorDirJoystick = Vec2(move->joystickHorizontal, move->joystickVertical);
      const float len = std::sqrt(vectorDirJoystick.x * vectorDirJoystick.x +
                                  vectorDirJoystick.y * vectorDirJoystick.y);
      // Only pushes longer than 1 are shortened, so partial pushes keep their strength. The
      // throttle below uses the length measured before this.
      if (len > 1) vectorDirJoystick /= len;
      // The push's length is the throttle, so steering never takes the speed away.
      const float throttle = std::min(len, 1.0f);
      // The vertical part gives only the sign. A push of (0.6, 0.8) has length 1 and gives full
      // throttle, and (0.6, -0.8) gives -1. A purely sideways push counts as forward, and a
      // centred stick gives 0. Unlike steering, this value is not eased.
      verticalInput = move->joystickVertical < 0 ? -throttle : throttle;
      horizontalInput =
          lerpInput(horizontalInput, move->joystickHorizontal, dt * s.speedJoystickMove);
    }
    if (rotate) {
      mouseXInput = lerpInput(mouseXInput, rotate->joystickHorizontal * s.speedJoystickCamera,
                              dt * kLookLerpRate);
      mouseYInput = lerpInput(mouseYInput, rotate->joystickVertical * s.speedJoystickCamera,
                              dt * kLookLerpRate);
    }
  } else {
    // Equal output from both pedals cancels to 0. Both buttons must exist, or KobuttonVertical
    // keeps its earlier value.
    if (buttonUp && buttonDown) KobuttonVertical = output(buttonUp) - output(buttonDown);
    float steerRate = s.speedMobileVolant;
    if (selectControls == mobileButton) {
      if (buttonRight && buttonLeft) KobuttonHorizontal = output(buttonRight) - output(buttonLeft);
      steerRate = s.speedButtonDirection;
    } else if (selectControls == mobileVolant) {
      // Writes KobuttonHorizontal from the wheel's angle, so it has to run before the easing of
      // horizontalInput below.
      updateSteeringWheel(dt);
    } else {
      // Full steering is reached at a reading of 0.5: 0.25 gives 0.5, and 0.8 gives 1.6, cut to 1.
      KobuttonHorizontal = math::clamp(kTiltFullLock * eng::Input::acceleration().x, -1, 1);
    }
    verticalInput = lerpInput(verticalInput, KobuttonVertical, dt * s.speedButtonMove);
    horizontalInput = lerpInput(horizontalInput, KobuttonHorizontal, dt * steerRate);
    if (Joystick* cam = joystickCamera.get()) {
      mouseXInput = lerpInput(mouseXInput, cam->joystickHorizontal * s._speedJoystickCamera,
                              dt * kLookLerpRate);
      mouseYInput = lerpInput(mouseYInput, cam->joystickVertical * s._speedJoystickCamera,
                              dt * kLookLerpRate);
    }
  }
  // Runs for every touch type. Scaling by dt makes zoom a rate: one button at 1 with speed 0.5
  // adds up to 0.5 over a second at any frame rate. The value is assigned without easing, so it is
  // 0 as soon as both outputs are equal.
  if (buttonScrollUp && buttonScrollDown)
    mouseScrollWheelInput =
        (output(buttonScrollUp) - output(buttonScrollDown)) * dt * s.speedScrollWheelMobile;
}

}  // namespace game
