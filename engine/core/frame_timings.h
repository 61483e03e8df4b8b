#pragma once
// Where the wall time of the last frame went, for the frame-statistics overlay and the run
// report. Measured with a steady clock and never fed back into the simulation, so headless
// runs stay deterministic.
#include <chrono>

namespace eng {

struct FrameTimings {
  double frameMs = 0;    // the whole frame, milliseconds
  double physicsMs = 0;  // the modules' physics steps (integration, contacts, triggers)
  // Component callbacks: start, fixed update, update, sequences, timers, IK, late update,
  // render and GUI callbacks, end of frame.
  double scriptsMs = 0;
  int physicsSteps = 0;
};

// A stopwatch for one part of a frame: `lap()` returns the milliseconds since the last lap.
class FrameStopwatch {
 public:
  FrameStopwatch() : last_(std::chrono::steady_clock::now()) {}
  double lap() {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
    return ms;
  }

 private:
  std::chrono::steady_clock::time_point last_;
};

}  // namespace eng
