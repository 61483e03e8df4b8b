#pragma once
// The run report's "run" and "render" sections: frames and simulated time against wall time,
// the first scene's load time, peak memory, and the renderer's per-frame counters (draw calls,
// triangles) averaged over the frames that were drawn. An engine module, added last, so that
// its end-of-frame hook sees the counters of the finished frame.
#include <chrono>
#include <cstdint>

#include "engine/core/engine_module.h"
#include "engine/core/run_report.h"

namespace eng {

class Renderer;

class RunStatistics : public EngineModule {
 public:
  // `renderer` may be null (no render counters).
  explicit RunStatistics(const Renderer* renderer);

  const char* moduleName() const override { return "run statistics"; }
  void endFrame() override;

  // Wall time spent loading the first scene (s).
  void setLoadSeconds(double seconds) { loadSeconds_ = seconds; }
  // The frame loop starts now (wall time is counted from here).
  void startClock();

  int64_t frames() const { return frames_; }
  int64_t framesDrawn() const { return framesDrawn_; }
  void fillRun(ReportSection& s) const;
  void fillRender(ReportSection& s) const;

  // Peak resident memory of the process so far (MB).
  static double peakRssMB();

 private:
  using Clock = std::chrono::steady_clock;
  const Renderer* renderer_;
  Clock::time_point start_ = Clock::now();
  double loadSeconds_ = 0;
  int64_t frames_ = 0;
  int64_t framesDrawn_ = 0;
  int64_t drawCallsSum_ = 0;
  int64_t drawCallsMax_ = 0;
  int64_t trianglesSum_ = 0;
  int64_t shadowDrawCallsSum_ = 0;
  // Where the frames' wall time went (ms summed over the frames; see FrameTimings).
  double physicsMsSum_ = 0, scriptsMsSum_ = 0, uiMsSum_ = 0;
  double gatherMsSum_ = 0, drawMsSum_ = 0;
  // Last, so that the fills it calls on destruction see the counters above.
  ReportRegistration runSection_, renderSection_;
};

}  // namespace eng
