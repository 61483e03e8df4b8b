/*
 * Gathers SDL events into input state between frames and hands that state over once per frame.
 * handleEvent() folds each event into members; sample() copies them out, then clears what belongs
 * to one frame: fresh presses, mouse and wheel movement, and the one-time flags of touches. Held
 * keys, stick values and active touches carry over until an event changes them. Positions are
 * converted as events arrive, with the window size known at that moment, so a later resize does
 * not move those already stored.
 */
#include "engine/input/sdl_input_backend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/onscreen_controls.h"

namespace eng {
namespace {

// Game controller buttons as joystick button key codes (A is button 0, as the input table's
// "Jump" and "Submit" expect).
KeyCode controllerButtonKey(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
      return KeyCode::JoystickButton0;
    case SDL_CONTROLLER_BUTTON_B:
      return KeyCode::JoystickButton1;
    case SDL_CONTROLLER_BUTTON_X:
      return KeyCode::JoystickButton2;
    case SDL_CONTROLLER_BUTTON_Y:
      return KeyCode::JoystickButton3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      return KeyCode::JoystickButton4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      return KeyCode::JoystickButton5;
    case SDL_CONTROLLER_BUTTON_BACK:
      return KeyCode::JoystickButton6;
    case SDL_CONTROLLER_BUTTON_START:
      return KeyCode::JoystickButton7;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      return KeyCode::JoystickButton8;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      return KeyCode::JoystickButton9;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return KeyCode::JoystickButton10;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return KeyCode::JoystickButton11;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return KeyCode::JoystickButton12;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return KeyCode::JoystickButton13;
    case SDL_CONTROLLER_BUTTON_GUIDE:
      return KeyCode::JoystickButton14;
    default:
      return KeyCode::None;
  }
}

// Returns false for an axis without an entry and leaves out unset, so callers must check the
// result before reading it. flip is set for the vertical stick axes because SDL counts down as
// positive while here up is.
bool controllerAxis(int axis, GamepadAxis& out, bool& flip) {
  flip = false;
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      out = GamepadAxis::LeftX;
      return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
      out = GamepadAxis::LeftY;
      flip = true;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      out = GamepadAxis::RightX;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      out = GamepadAxis::RightY;
      flip = true;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      out = GamepadAxis::LeftTrigger;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      out = GamepadAxis::RightTrigger;
      return true;
    default:
      return false;
  }
}

// SDL reports m/s² of the force holding the device up; the classic reading is in g and
// points the other way (flat on a table: z = -1).
Vec3 sensorToG(const float* data) {
  // A reading of (0, 0, 9.80665), which a phone lying flat gives, becomes z = -1.
  return Vec3{data[0], data[1], data[2]} * (-1.0f / SDL_STANDARD_GRAVITY);
}

}  // namespace

// The ranges rely on SDL symbols and KeyCode values running in the same order without gaps: SDLK_c
// is 2 past SDLK_a, so it becomes KeyCode::A + 2. Shift does not change the symbol, so Shift+1 on
// a US layout still arrives as SDLK_1.
KeyCode SdlInputBackend::keyCodeFromSdl(int32_t sym) {
  if (sym >= SDLK_a && sym <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
  // SDL's F13 does not follow directly on F12, so these three need their own range.
  if (sym >= SDLK_F13 && sym <= SDLK_F15) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F13) + (sym - SDLK_F13));
  }
  // SDL places keypad 0 after 9, so the range starts at 1 and the switch handles 0.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sym - SDLK_KP_1));
  }
  switch (sym) {
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_CLEAR:
      return KeyCode::Clear;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_PAUSE:
      return KeyCode::Pause;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_KP_0:
      return KeyCode::Keypad0;
    case SDLK_KP_PERIOD:
      return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE:
      return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY:
      return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS:
      return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS:
      return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER:
      return KeyCode::KeypadEnter;
    case SDLK_KP_EQUALS:
      return KeyCode::KeypadEquals;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_EXCLAIM:
      return KeyCode::Exclaim;
    case SDLK_QUOTEDBL:
      return KeyCode::DoubleQuote;
    case SDLK_HASH:
      return KeyCode::Hash;
    case SDLK_DOLLAR:
      return KeyCode::Dollar;
    case SDLK_PERCENT:
      return KeyCode::Percent;
    case SDLK_AMPERSAND:
      return KeyCode::Ampersand;
    case SDLK_QUOTE:
      return KeyCode::Quote;
    case SDLK_LEFTPAREN:
      return KeyCode::LeftParen;
    case SDLK_RIGHTPAREN:
      return KeyCode::RightParen;
    case SDLK_ASTERISK:
      return KeyCode::Asterisk;
    case SDLK_PLUS:
      return KeyCode::Plus;
    case SDLK_COMMA:
      return KeyCode::Comma;
    case SDLK_MINUS:
      return KeyCode::Minus;
    case SDLK_PERIOD:
      return KeyCode::Period;
    case SDLK_SLASH:
      return KeyCode::Slash;
    case SDLK_COLON:
      return KeyCode::Colon;
    case SDLK_SEMICOLON:
      return KeyCode::Semicolon;
    case SDLK_LESS:
      return KeyCode::Less;
    case SDLK_EQUALS:
      return KeyCode::Equals;
    case SDLK_GREATER:
      return KeyCode::Greater;
    case SDLK_QUESTION:
      return KeyCode::Question;
    case SDLK_AT:
      return KeyCode::At;
    case SDLK_LEFTBRACKET:
      return KeyCode::LeftBracket;
    case SDLK_BACKSLASH:
      return KeyCode::Backslash;
    case SDLK_RIGHTBRACKET:
      return KeyCode::RightBracket;
    case SDLK_CARET:
      return KeyCode::Caret;
    case SDLK_UNDERSCORE:
      return KeyCode::Underscore;
    case SDLK_BACKQUOTE:
      return KeyCode::BackQuote;
    case SDLK_NUMLOCKCLEAR:
      return KeyCode::Numlock;
    case SDLK_CAPSLOCK:
      return KeyCode::CapsLock;
    case SDLK_SCROLLLOCK:
      return KeyCode::ScrollLock;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RGUI:
      return KeyCode::RightWindows;
    case SDLK_LGUI:
      return KeyCode::LeftWindows;
    case SDLK_MODE:
      return KeyCode::AltGr;
    case SDLK_HELP:
      return KeyCode::Help;
    case SDLK_PRINTSCREEN:
      return KeyCode::Print;
    case SDLK_SYSREQ:
      return KeyCode::SysReq;
    case SDLK_MENU:
    case SDLK_APPLICATION:
      return KeyCode::Menu;
    default:
      return KeyCode::None;
  }
}

SdlInputBackend::SdlInputBackend() {
  // A finger is stored only with a free id below kMaxPointers, and idle slots are reused first, so
  // the vector never outgrows this space.
  fingers_.reserve(kMaxPointers);
}

SdlInputBackend::~SdlInputBackend() {
  // sensorController_ is one of these handles, so it needs no close of its own.
  for (auto* c : controllers_) SDL_GameControllerClose(c);
  if (sensor_) SDL_SensorClose(sensor_);
}

void SdlInputBackend::setWindow(SDL_Window* window) {
  window_ = window;
  updateSizes();
}

void SdlInputBackend::setWindowSize(int width, int height) {
  windowWidth_ = std::max(0, width);
  windowHeight_ = std::max(0, height);
  pixelScale_ = 1;
}

void SdlInputBackend::updateSizes() {
  if (!window_) return;
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  int drawableW = 0, drawableH = 0;
  SDL_GL_GetDrawableSize(window_, &drawableW, &drawableH);
  // The width alone gives the scale for both axes: a window 800 wide with 1600 drawable pixels
  // gives 2. A zero width falls back to 1, which also avoids dividing by zero.
  pixelScale_ = (windowWidth_ > 0 && drawableW > 0) ? float(drawableW) / float(windowWidth_) : 1.0f;
}

void SdlInputBackend::openDevices() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_IsGameController(i)) openController(i);
  }
  // A device accelerometer is opened even when a controller's is already in use; from then on
  // handleEvent() drops the controller's readings.
  if (!sensor_) {
    for (int i = 0; i < SDL_NumSensors(); ++i) {
      if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
      sensor_ = SDL_SensorOpen(i);
      if (sensor_) {
        Log::info(std::string("Input: using accelerometer '") +
                  (SDL_SensorGetName(sensor_) ? SDL_SensorGetName(sensor_) : "?") + "'.");
        break;
      }
    }
  }
}

void SdlInputBackend::openController(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::warning(std::string("Input: cannot open game controller: ") + SDL_GetError());
    return;
  }
  SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  // For a device that is already open, SDL returns the same handle with a raised reference count.
  // The close below drops only that extra reference, and the stored handle stays valid.
  for (auto* existing : controllers_) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(existing)) == id) {
      SDL_GameControllerClose(c);  // already open (added event after openDevices)
      return;
    }
  }
  controllers_.push_back(c);
  // A controller's sensor sends nothing until it is enabled, and that call returns 0 on success.
  // The controller is remembered only then, because a set pointer makes sample() report sensor
  // readings instead of the emulated value.
  if (!sensor_ && !sensorController_ && SDL_GameControllerHasSensor(c, SDL_SENSOR_ACCEL) &&
      SDL_GameControllerSetSensorEnabled(c, SDL_SENSOR_ACCEL, SDL_TRUE) == 0) {
    sensorController_ = c;
  }
  const char* name = SDL_GameControllerName(c);
  Log::info(std::string("Input: game controller '") + (name ? name : "?") + "' connected.");
}

// Takes SDL's instance id, which stays with a device while it is connected, and not the device
// index that openController() takes.
void SdlInputBackend::closeController(int32_t instanceId) {
  for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != instanceId) continue;
    // Cleared before the handle is closed so it cannot dangle; without sensor_, sample() then goes
    // back to the emulated acceleration.
    if (*it == sensorController_) sensorController_ = nullptr;
    SDL_GameControllerClose(*it);
    controllers_.erase(it);
    // The sticks of a pulled controller must not stay deflected.
    gamepad_ = {};
    // Button state is one set for all controllers, so these keys are let go whichever controller
    // held them. Presses already latched in pressed_ still reach the next sample().
    for (int b = 0; b < kJoystickButtonCount; ++b) release(joystickButtonKey(b));
    return;
  }
}

// Marks the key as held and also latches it in pressed_, which release() leaves alone. A key
// pressed and released before the next sample() is thus reported as pressed but not held.
void SdlInputBackend::press(KeyCode code) {
  if (code == KeyCode::None) return;
  keys_.set(keyIndex(code));
  pressed_.set(keyIndex(code));
}

void SdlInputBackend::release(KeyCode code) {
  if (code == KeyCode::None) return;
  keys_.reset(keyIndex(code));
}

// Touches are ended with both flags: releasedPending makes sample() report them once more, now
// with down false, and canceledPending marks that end as a cancel. Fresh presses in pressed_ are
// kept.
void SdlInputBackend::releaseEverything() {
  keys_.reset();
  gamepad_ = {};
  if (mouseTouch_.active) {
    mouseTouch_.active = false;
    mouseTouch_.releasedPending = mouseTouch_.canceledPending = true;
  }
  for (auto& f : fingers_) {
    if (!f.active) continue;
    f.active = false;
    f.releasedPending = f.canceledPending = true;
  }
}

// SDL counts rows from 0 at the top, so in a window 600 high row 0 becomes 599 and row 599 becomes
// 0. The scale comes last: at a scale of 2, row 0 gives 1198.
Vec2 SdlInputBackend::toScreen(int x, int y) const {
  float h = float(windowHeight_);
  return Vec2{float(x), h - 1.0f - float(y)} * pixelScale_;
}

// Finger positions are fractions from 0 to 1 with y down, not pixel rows, so no 1 is subtracted.
// In an 800 by 600 window at scale 1, (0.5, 0.25) becomes (400, 450).
Vec2 SdlInputBackend::fingerToScreen(float nx, float ny) const {
  return Vec2{nx * float(windowWidth_), (1.0f - ny) * float(windowHeight_)} * pixelScale_;
}

// A finger that lifted before its press was reported still matches. Once sample() has reported the
// press, a lifted finger no longer does, so a new touch that reuses the SDL id gets its own entry.
SdlInputBackend::Finger* SdlInputBackend::findFinger(int64_t sdlId) {
  for (auto& f : fingers_) {
    if ((f.active || f.pressedLatch) && f.sdlId == sdlId) return &f;
  }
  return nullptr;
}

// Gives the lowest id not in use, or -1 when none is left. An id stays taken until sample() has
// reported the lift, so a new touch cannot be mistaken for the one that just ended. With the mouse
// holding 0, the first finger gets 1.
int SdlInputBackend::freePointerId() const {
  for (int id = 0; id < kMaxPointers; ++id) {
    bool used = (mouseTouch_.active || mouseTouch_.pressedLatch || mouseTouch_.releasedPending) &&
                mouseTouch_.id == id;
    for (const auto& f : fingers_) {
      used = used || ((f.active || f.pressedLatch || f.releasedPending) && f.id == id);
    }
    if (!used) return id;
  }
  return -1;
}

void SdlInputBackend::adoptWindow(uint32_t windowId) {
  // The app may never have told us its window; the first event that names one will do.
  if (window_ || windowId == 0) return;
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) setWindow(w);
}

void SdlInputBackend::handleEvent(const SDL_Event& e) {
  // The window is adopted before the event is handled, because the positions below are converted
  // with its size and scale.
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      adoptWindow(e.key.windowID);
      break;
    case SDL_MOUSEMOTION:
      adoptWindow(e.motion.windowID);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      adoptWindow(e.button.windowID);
      break;
    case SDL_WINDOWEVENT:
      adoptWindow(e.window.windowID);
      break;
    default:
      break;
  }
  switch (e.type) {
    case SDL_KEYDOWN:
      // A repeat would latch pressed_ again and look like a new press.
      if (!e.key.repeat) press(keyCodeFromSdl(e.key.keysym.sym));
      return;
    case SDL_KEYUP:
      release(keyCodeFromSdl(e.key.keysym.sym));
      return;
    case SDL_MOUSEMOTION: {
      Vec2 p = toScreen(e.motion.x, e.motion.y);
      // Adds up over the events of a frame: moves of 3 and 4 to the right at scale 2 give 14. The
      // sign of y turns because SDL counts down as positive.
      mouseDelta_ += Vec2{float(e.motion.xrel), -float(e.motion.yrel)} * pixelScale_;
      mouse_ = p;
      if (mouseTouch_.active) mouseTouch_.position = p;
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // SDL numbers left, middle, right from 1; key codes are left, right, middle from 0.
      int button = -1;
      switch (e.button.button) {
        case SDL_BUTTON_LEFT:
          button = 0;
          break;
        case SDL_BUTTON_RIGHT:
          button = 1;
          break;
        case SDL_BUTTON_MIDDLE:
          button = 2;
          break;
        case SDL_BUTTON_X1:
          button = 3;
          break;
        case SDL_BUTTON_X2:
          button = 4;
          break;
        default:
          break;
      }
      mouse_ = toScreen(e.button.x, e.button.y);
      if (down) {
        press(mouseButtonKey(button));
      } else {
        release(mouseButtonKey(button));
      }
      // A real mouse (not SDL's touch-made one) emulates a finger with its left button.
      if (button == 0 && mouseEmulatesTouch_ && e.button.which != SDL_TOUCH_MOUSEID) {
        if (down && !mouseTouch_.active) {
          int id = freePointerId();
          if (id >= 0) {
            mouseTouch_.id = id;
            mouseTouch_.active = mouseTouch_.pressedLatch = true;
            // A cancel left over from a focus loss must not mark the new touch.
            mouseTouch_.canceledPending = false;
            mouseTouch_.position = mouse_;
          }
        } else if (!down && mouseTouch_.active) {
          // pressedLatch stays set, so a click within one frame is still reported, as pressed but
          // not down.
          mouseTouch_.active = false;
          mouseTouch_.releasedPending = true;
          mouseTouch_.position = mouse_;
        }
      }
      return;
    }
    case SDL_MOUSEWHEEL: {
      float y = float(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
      scroll_ += y;
      return;
    }
    case SDL_FINGERDOWN: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // our own mouse emulation covers it
      if (findFinger(e.tfinger.fingerId)) return;
      int id = freePointerId();
      if (id < 0) return;  // more fingers than we track
      Finger f;
      f.sdlId = e.tfinger.fingerId;
      f.id = id;
      f.active = f.pressedLatch = true;
      f.position = fingerToScreen(e.tfinger.x, e.tfinger.y);
      // Reuse a slot whose finger has been reported as lifted.
      auto slot = std::find_if(fingers_.begin(), fingers_.end(), [](const Finger& g) {
        // A slot with a flag still set has something left for sample() to report, so it must not
        // be overwritten.
        return !g.active && !g.pressedLatch && !g.releasedPending;
      });
      if (slot != fingers_.end()) {
        *slot = f;
      } else {
        fingers_.push_back(f);
      }
      return;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      Finger* f = findFinger(e.tfinger.fingerId);
      if (!f) return;
      f->position = fingerToScreen(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERUP) {
        f->active = false;
        f->releasedPending = true;
      }
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      openController(e.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      closeController(e.cdevice.which);
      return;
    case SDL_CONTROLLERBUTTONDOWN:
      press(controllerButtonKey(e.cbutton.button));
      return;
    case SDL_CONTROLLERBUTTONUP:
      release(controllerButtonKey(e.cbutton.button));
      return;
    case SDL_CONTROLLERAXISMOTION: {
      GamepadAxis axis;
      bool flip;
      if (!controllerAxis(e.caxis.axis, axis, flip)) return;
      // SDL's range is -32768 to 32767, so the lowest value divides to just under -1 and needs the
      // clamp. A stick pulled fully down gives 32767, which the flip turns into -1.
      float v = std::clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      gamepad_[static_cast<std::size_t>(axis)] = flip ? -v : v;
      return;
    }
    case SDL_CONTROLLERSENSORUPDATE:
      if (e.csensor.sensor == SDL_SENSOR_ACCEL && !sensor_)
        sensorAcceleration_ = sensorToG(e.csensor.data);
      return;
    case SDL_SENSORUPDATE:
      if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(sensor_))
        sensorAcceleration_ = sensorToG(e.sensor.data);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseEverything();
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_RESIZED) {
        if (window_) {
          updateSizes();
        } else {
          setWindowSize(e.window.data1, e.window.data2);
        }
      }
      return;
    default:
      return;
  }
}

void SdlInputBackend::applyDisplayFlags() {
  // Cursor visibility and full screen go through the Screen facade; the lock is input's own.
  int lock = static_cast<int>(OnScreenControls::cursorLockMode());
  // Leaving before appliedLockMode_ is written means the mode is still applied once a window is
  // known.
  if (!window_) return;
  if (lock != appliedLockMode_) {
    // Relative mode hides the cursor and reports movement only; it is for Locked alone, while the
    // grab below applies to each mode except None.
    SDL_SetRelativeMouseMode(lock == static_cast<int>(CursorLockMode::Locked) ? SDL_TRUE
                                                                              : SDL_FALSE);
    SDL_SetWindowGrab(window_,
                      lock != static_cast<int>(CursorLockMode::None) ? SDL_TRUE : SDL_FALSE);
    appliedLockMode_ = lock;
  }
}

void SdlInputBackend::sample(double, float, InputSample& out) {
  if (!devicesOpened_) {
    // Set before the attempt, so it is made once only, even when SDL's video is not running yet.
    devicesOpened_ = true;
    // With a window up, SDL runs: bring in controllers and sensors without the app's help.
    // Without one (tests, headless) there is no device to open.
    if (SDL_WasInit(SDL_INIT_VIDEO) &&
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0) {
      openDevices();
    }
  }
  applyDisplayFlags();
  out.keysHeld = keys_;
  out.keysPressed = pressed_;
  pressed_.reset();
  out.mousePosition = mouse_;
  out.mouseDelta = mouseDelta_;
  mouseDelta_ = {0, 0};
  out.scrollDelta = scroll_;
  scroll_ = 0;
  out.pointerCount = 0;
  // Reports a touch while it is down or has something left to tell, then clears the one-time
  // flags. A tap between two frames gives down false and pressedSinceLast true in one sample; a
  // finger lifted later appears once more with down false. After that its slot and id are free
  // again.
  auto report = [&out](Finger& f) {
    if (!f.active && !f.pressedLatch && !f.releasedPending) return;
    if (out.pointerCount >= kMaxPointers) return;
    PointerSample& s = out.pointers[static_cast<std::size_t>(out.pointerCount++)];
    s.id = f.id;
    s.position = f.position;
    s.down = f.active;
    s.pressedSinceLast = f.pressedLatch;
    s.canceled = f.canceledPending;
    f.pressedLatch = f.releasedPending = f.canceledPending = false;
  };
  // The mouse comes first, so the place in the array need not match the id.
  report(mouseTouch_);
  for (auto& f : fingers_) report(f);
  out.acceleration = hasAccelerometer() ? sensorAcceleration_ : emulatedAcceleration_;
  out.gamepad = gamepad_;
  out.screenSize = Vec2{float(windowWidth_), float(windowHeight_)} * pixelScale_;
  out.axisOverrides = {};
}

}  // namespace eng
