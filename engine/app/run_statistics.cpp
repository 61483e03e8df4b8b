#include "engine/app/run_statistics.h"

#include <sys/resource.h>

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/renderer.h"

namespace eng {

RunStatistics::RunStatistics(const Renderer* renderer) : renderer_(renderer) {
  runSection_ = RunReport::addSection("run", [this](ReportSection& s) { fillRun(s); });
  renderSection_ = RunReport::addSection("render", [this](ReportSection& s) { fillRender(s); });
}

void RunStatistics::startClock() {
  start_ = Clock::now();
}

void RunStatistics::endFrame() {
  ++frames_;
  if (!renderer_) return;
  const FrameStats& f = renderer_->stats();
  // A frame that rendered no view (a headless run between screenshots) says nothing of the
  // cost of drawing; the means are over the frames that drew.
  if (f.views <= 0) return;
  ++framesDrawn_;
  drawCallsSum_ += f.drawCalls;
  drawCallsMax_ = std::max<int64_t>(drawCallsMax_, f.drawCalls);
  trianglesSum_ += f.triangles;
}

double RunStatistics::peakRssMB() {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

void RunStatistics::fillRun(ReportSection& s) const {
  double wall = std::chrono::duration<double>(Clock::now() - start_).count();
  double sim = Time::time();
  s.set("frames", frames_);
  s.set("simSeconds", sim);
  s.set("wallSeconds", wall);
  s.set("realTimeFactor", wall > 0 ? sim / wall : 0.0);
  s.set("loadSeconds", loadSeconds_);
  s.set("peakRssMB", peakRssMB());
}

void RunStatistics::fillRender(ReportSection& s) const {
  double n = static_cast<double>(framesDrawn_);
  s.set("renderer", !renderer_                                  ? "none"
                    : renderer_->kind() == RendererKind::OpenGL ? "opengl"
                                                                : "null");
  s.set("framesDrawn", framesDrawn_);
  s.set("drawCallsMean", framesDrawn_ ? static_cast<double>(drawCallsSum_) / n : 0.0);
  s.set("drawCallsMax", drawCallsMax_);
  s.set("trianglesMean", framesDrawn_ ? static_cast<double>(trianglesSum_) / n : 0.0);
}

}  // namespace eng
