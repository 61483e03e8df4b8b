#pragma once
// Keyboard, mouse, wheel, game controllers, touch screens and the accelerometer through SDL2.
//
// The main loop owns SDL_PollEvent and hands every event to handleEvent(); sample() then
// reports the accumulated state once per frame. Key repeats are ignored; a key tapped between
// two frames still reaches Input as one press. On focus loss everything held is released, so
// no key stays stuck while the player is in another window.
//
// Coordinates are turned into the engine's screen pixels (origin bottom-left, y up, drawable
// pixels on high-density screens). The left mouse button emulates one touch (finger id 0
// unless a real finger holds it) so the on-screen controls work with a mouse; touches that
// SDL turns into synthetic mouse events move the mouse but add no second touch.
//
// Acceleration comes from the first accelerometer SDL knows (a phone's, or a controller's),
// converted to g with the classic sign (lying flat reads z = -1, right edge down x > 0);
// without one it is the emulated value set by setEmulatedAcceleration().
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_video.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/input/input_backend.h"

struct _SDL_GameController;
struct _SDL_Sensor;

namespace eng {

class SdlInputBackend : public InputBackend {
 public:
  SdlInputBackend();
  ~SdlInputBackend() override;
  SdlInputBackend(const SdlInputBackend&) = delete;
  SdlInputBackend& operator=(const SdlInputBackend&) = delete;

  // The window whose coordinates events are in; applies cursor visibility, cursor lock and
  // screen mode of the on-screen control package to it. May be null (tests); without it the
  // window of the first event that names one is taken.
  void setWindow(SDL_Window* window);
  // Size used to flip y when there is no window (tests, offscreen), in pixels.
  void setWindowSize(int width, int height);
  // Opens the controllers and the accelerometer present now (SDL must be initialised with
  // the game controller and sensor subsystems); later ones are opened as they are added.
  // The first sample() does this by itself once SDL's video subsystem runs.
  void openDevices();

  void handleEvent(const SDL_Event& event);
  void sample(double gameTime, float unscaledDeltaTime, InputSample& out) override;

  void setMouseEmulatesTouch(bool enabled) { mouseEmulatesTouch_ = enabled; }
  void setEmulatedAcceleration(Vec3 g) { emulatedAcceleration_ = g; }
  bool hasAccelerometer() const { return sensor_ != nullptr || sensorController_ != nullptr; }

  // The key code of an SDL key symbol (None for keys the table does not know).
  static KeyCode keyCodeFromSdl(int32_t sym);

 private:
  struct Finger {
    int64_t sdlId = 0;
    int id = 0;
    bool active = false;
    bool pressedLatch = false;
    bool releasedPending = false;
    bool canceledPending = false;
    Vec2 position{0, 0};
  };

  void press(KeyCode code);
  void release(KeyCode code);
  void releaseEverything();
  Vec2 toScreen(int x, int y) const;
  Vec2 fingerToScreen(float nx, float ny) const;
  Finger* findFinger(int64_t sdlId);
  int freePointerId() const;
  void openController(int deviceIndex);
  void closeController(int32_t instanceId);
  void applyDisplayFlags();
  void updateSizes();
  void adoptWindow(uint32_t windowId);

  SDL_Window* window_ = nullptr;
  int windowWidth_ = 0, windowHeight_ = 0;  // window coordinates
  float pixelScale_ = 1;                    // drawable pixels per window coordinate
  std::bitset<kKeyCodeCount> keys_, pressed_;
  Vec2 mouse_{0, 0}, mouseDelta_{0, 0};
  float scroll_ = 0;
  bool mouseEmulatesTouch_ = true;
  Finger mouseTouch_{};  // the mouse's emulated finger
  std::vector<Finger> fingers_;
  std::vector<_SDL_GameController*> controllers_;
  std::array<float, kGamepadAxisCount> gamepad_{};
  _SDL_Sensor* sensor_ = nullptr;
  _SDL_GameController* sensorController_ = nullptr;
  Vec3 sensorAcceleration_{0, 0, 0};
  Vec3 emulatedAcceleration_{0, 0, 0};
  // Display flags last applied to the window, to apply changes only.
  int appliedLockMode_ = 0;
  bool devicesOpened_ = false;
};

}  // namespace eng
