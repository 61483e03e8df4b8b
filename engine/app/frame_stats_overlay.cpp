/*
 * Samples the engine's and the renderer's figures once per frame in beginFrame, folds them into
 * shown_, and draws shown_ as four lines of text in present. With enabled off, neither step does
 * its work, so the figures stand still while hidden. The text goes into a batch of the overlay's
 * own immediate-mode GUI, which is handed straight to the renderer.
 */
#include "engine/app/frame_stats_overlay.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/render_module.h"

namespace eng {

namespace {
// Weight of the newest frame in the running average (about half a second at 30–60 FPS).
constexpr double kSmoothing = 0.08;

// Moves the shown value 8% of the way to the new one: 20 ms shown and a 30 ms frame give 20.8.
double blend(double shown, double next) {
  return shown + (next - shown) * kSmoothing;
}
}  // namespace

FrameStatsOverlay::FrameStatsOverlay(Engine& engine, RenderModule& render, const EngineModule* ui)
    : engine_(engine), render_(render), ui_(ui) {}

void FrameStatsOverlay::beginFrame(float) {
  if (Input::getKeyDown(KeyCode::F2)) enabled = !enabled;
  if (!enabled) {
    // The next sample after switching on then replaces the old average instead of being blended
    // into it.
    first_ = true;
    return;
  }
  // The renderer's counters and the engine's timings still describe the previous frame here.
  const FrameTimings& t = engine_.lastFrameTimings();
  const FrameStats& r = render_.renderer().stats();
  FrameStatsSample s;
  s.frameMs = t.frameMs;
  s.physicsMs = t.physicsMs;
  s.scriptsMs = t.scriptsMs;
  s.gatherMs = render_.gatherMilliseconds();
  s.drawMs = render_.drawMilliseconds();
  // Without an interface module the UI time reads 0.
  s.uiMs = ui_ ? engine_.moduleMilliseconds(ui_) : 0.0;
  s.drawCalls = r.drawCalls;
  s.shadowDrawCalls = r.shadowDrawCalls;
  s.instancedDrawCalls = r.instancedDrawCalls;
  s.triangles = r.triangles;
  s.shadowTriangles = r.shadowTriangles;
  // The first sample is taken whole; blending it into zeros would make the times creep up from
  // nothing.
  if (first_) {
    shown_ = s;
    first_ = false;
    return;
  }
  shown_.frameMs = blend(shown_.frameMs, s.frameMs);
  shown_.physicsMs = blend(shown_.physicsMs, s.physicsMs);
  shown_.scriptsMs = blend(shown_.scriptsMs, s.scriptsMs);
  shown_.gatherMs = blend(shown_.gatherMs, s.gatherMs);
  shown_.drawMs = blend(shown_.drawMs, s.drawMs);
  shown_.uiMs = blend(shown_.uiMs, s.uiMs);
  // Counts are shown as they are: they change in steps a reader wants to see.
  shown_.drawCalls = s.drawCalls;
  shown_.shadowDrawCalls = s.shadowDrawCalls;
  shown_.instancedDrawCalls = s.instancedDrawCalls;
  shown_.triangles = s.triangles;
  shown_.shadowTriangles = s.shadowTriangles;
}

void FrameStatsOverlay::formatLines(const FrameStatsSample& s, char (&out)[4][128]) {
  // A frame time of 0, as before the first sample, gives 0 FPS instead of a division by zero.
  const double fps = s.frameMs > 0 ? 1000.0 / s.frameMs : 0.0;
  std::snprintf(out[0], sizeof out[0], "%.1f ms (%.0f FPS)", s.frameMs, fps);
  std::snprintf(out[1], sizeof out[1], "physics %.2f ms  scripts %.2f ms  UI %.2f ms", s.physicsMs,
                s.scriptsMs, s.uiMs);
  std::snprintf(out[2], sizeof out[2], "render: gather %.2f ms  draw %.2f ms", s.gatherMs,
                s.drawMs);
  // Adding 500 before the integer division rounds to the nearest thousand: 1200 + 300 triangles
  // print as 2 k.
  std::snprintf(out[3], sizeof out[3], "draw calls %d (shadows %d, instanced %d)  triangles %d k",
                s.drawCalls, s.shadowDrawCalls, s.instancedDrawCalls,
                (s.triangles + s.shadowTriangles + 500) / 1000);
}

void FrameStatsOverlay::present(Scene&) {
  if (!enabled) return;
  char lines[4][128];
  formatLines(shown_, lines);
  gui_.begin(render_.screenWidth(), render_.screenHeight(), Vec2(-1.0f), false);
  constexpr float kLine = 18.0f, kWidth = 470.0f;
  GuiStyle box;
  box.background = {0.0f, 0.0f, 0.0f, 0.6f};
  // Four lines of 18 plus 10 make the box 82 high, from y 6 to 88; the last line ends at 82.
  gui_.box({6, 6, kWidth, kLine * 4 + 10}, "", box);
  GuiStyle text;
  text.fontSize = 14.0f;
  for (int i = 0; i < 4; ++i) gui_.label({12, 10 + kLine * i, kWidth - 12, kLine}, lines[i], text);
  render_.renderer().drawBatch2D(gui_.batch(), nullptr);
}

}  // namespace eng
