#include "engine/app/run_statistics.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/render/render_module.h"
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
  // The engine's timings of a frame are complete after its last hook: these are the previous
  // frame's, which over a run changes the means by at most one frame.
  if (Engine::hasInstance()) {
    const Engine& e = Engine::instance();
    physicsMsSum_ += e.lastFrameTimings().physicsMs;
    scriptsMsSum_ += e.lastFrameTimings().scriptsMs;
    for (const EngineModule* m : e.modules())
      if (std::strcmp(m->moduleName(), "ui") == 0) uiMsSum_ += e.moduleMilliseconds(m);
  }
  if (const RenderModule* r = RenderModule::current()) {
    gatherMsSum_ += r->gatherMilliseconds();
    drawMsSum_ += r->drawMilliseconds();
  }
  if (!renderer_) return;
  const FrameStats& f = renderer_->stats();
  // A frame that rendered no view (a headless run between screenshots) says nothing of the
  // cost of drawing; the means are over the frames that drew.
  if (f.views <= 0) return;
  ++framesDrawn_;
  drawCallsSum_ += f.drawCalls;
  drawCallsMax_ = std::max<int64_t>(drawCallsMax_, f.drawCalls);
  trianglesSum_ += f.triangles;
  shadowDrawCallsSum_ += f.shadowDrawCalls;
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
  const double n = frames_ > 0 ? static_cast<double>(frames_) : 1.0;
  s.set("physicsMsMean", physicsMsSum_ / n);
  s.set("scriptsMsMean", scriptsMsSum_ / n);
  s.set("uiMsMean", uiMsSum_ / n);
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
  s.set("shadowDrawCallsMean", framesDrawn_ ? static_cast<double>(shadowDrawCallsSum_) / n : 0.0);
  const double all = frames_ > 0 ? static_cast<double>(frames_) : 1.0;
  s.set("gatherMsMean", gatherMsSum_ / all);
  s.set("drawMsMean", drawMsSum_ / all);
}

}  // namespace eng
