#pragma once
// Game time. Scaled time drives frame time, timed waits, timers and the number of physics
// steps; unscaled time keeps running while the game is paused (time scale 0).
#include <cstdint>

namespace eng {

class Time {
 public:
  // Frame time in seconds, scaled; inside a physics step (fixed update, trigger and contact
  // callbacks) it is the physics step length.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  // Values outside 0.0001 .. 1 s are rejected with a warning.
  static void setFixedDeltaTime(float seconds);
  // Scaled game time since start (s). Inside a physics step it is the fixed time.
  static double time();
  static double fixedTime();
  // Unscaled time since the application started (s); survives scene loads. Headless runs
  // advance it by the fixed frame time, never the wall clock.
  static double realtimeSinceStartup();
  static double unscaledTime() { return realtimeSinceStartup(); }
  static int64_t frameCount();
  static float timeScale();
  // Clamped to 0 .. 100.
  static void setTimeScale(float scale);
  // The longest frame the simulation accounts for (s); default 1/3.
  static float maximumDeltaTime();
  static void setMaximumDeltaTime(float seconds);
  static bool inFixedTimeStep();
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);

  // Engine side: the frame loop advances the clocks.
  static void reset();
  static void beginFrame(float unscaledDelta);
  static void beginFixedStep();
  static void endFixedStep();
  // Scaled frame time still owed to the physics, and a helper that consumes one step.
  static bool consumeFixedStep();
};

}  // namespace eng
