/*
 * Keeps one global set of clocks, advanced once per frame and read through static getters.
 * beginFrame clamps and scales the frame time and adds it to the time owed to physics;
 * consumeFixedStep takes that debt off one step at a time, and beginFixedStep and endFixedStep
 * bracket a step. Between those two calls deltaTime, unscaledDeltaTime and time answer with
 * fixed-step values.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace eng {
namespace {
struct Clock {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  double time = 0;
  double fixedTime = 0;
  double realtime = 0;
  int64_t frameCount = 0;
  float timeScale = 1;
  float maximumDeltaTime = 1.0f / 3.0f;
  bool inFixed = false;
  // Scaled seconds not yet simulated; the remainder carries over. Six frames of 1/60 s against a
  // 0.02 s step give 0, 1, 1, 1, 1 and 1 steps.
  double accumulator = 0;
  int targetFrameRate = -1;
};
Clock gClock;
}  // namespace

float Time::deltaTime() {
  return gClock.inFixed ? gClock.fixedDeltaTime : gClock.deltaTime;
}
float Time::unscaledDeltaTime() {
  return gClock.inFixed ? gClock.fixedDeltaTime : gClock.unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
  return gClock.fixedDeltaTime;
}
void Time::setFixedDeltaTime(float seconds) {
  // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
  if (!(seconds >= 0.0001f && seconds <= 1.0f)) {
    Log::warning("Time: fixed step " + std::to_string(seconds) +
                 " s is outside 0.0001 .. 1 s and was ignored");
    return;
  }
  gClock.fixedDeltaTime = seconds;
}
double Time::time() {
  return gClock.inFixed ? gClock.fixedTime : gClock.time;
}
double Time::fixedTime() {
  return gClock.fixedTime;
}
double Time::realtimeSinceStartup() {
  return gClock.realtime;
}
int64_t Time::frameCount() {
  return gClock.frameCount;
}
float Time::timeScale() {
  return gClock.timeScale;
}
void Time::setTimeScale(float scale) {
  if (!(scale >= 0.0f)) scale = 0.0f;  // also catches NaN
  gClock.timeScale = std::min(scale, 100.0f);
}
float Time::maximumDeltaTime() {
  return gClock.maximumDeltaTime;
}
void Time::setMaximumDeltaTime(float seconds) {
  gClock.maximumDeltaTime = std::max(seconds, gClock.fixedDeltaTime);
}
bool Time::inFixedTimeStep() {
  return gClock.inFixed;
}
int Time::targetFrameRate() {
  return gClock.targetFrameRate;
}
void Time::setTargetFrameRate(int fps) {
  gClock.targetFrameRate = fps;
}

// The fixed step length survives; time scale, longest frame, target rate and all counters return
// to their defaults.
void Time::reset() {
  float fixed = gClock.fixedDeltaTime;
  gClock = Clock{};
  gClock.fixedDeltaTime = fixed;
}

void Time::beginFrame(float unscaledDelta) {
  // Clamped before scaling: a 1 s hitch at time scale 2 counts as 1/3 s of real time and 2/3 s of
  // game time by default.
  unscaledDelta = std::clamp(unscaledDelta, 0.0f, gClock.maximumDeltaTime);
  gClock.unscaledDeltaTime = unscaledDelta;
  gClock.deltaTime = unscaledDelta * gClock.timeScale;
  gClock.time += gClock.deltaTime;
  gClock.realtime += unscaledDelta;
  gClock.accumulator += gClock.deltaTime;
  ++gClock.frameCount;
}

bool Time::consumeFixedStep() {
  // A small tolerance keeps 1/60 s frames against a 0.02 s step from drifting by rounding.
  if (gClock.accumulator + 1e-9 < gClock.fixedDeltaTime) return false;
  gClock.accumulator -= gClock.fixedDeltaTime;
  return true;
}

void Time::beginFixedStep() {
  gClock.inFixed = true;
  // Advanced before the step's work, so the first step after a reset sees 0.02 s by default, not
  // 0.
  gClock.fixedTime += gClock.fixedDeltaTime;
}
void Time::endFixedStep() {
  gClock.inFixed = false;
}

}  // namespace eng
