#pragma once
// The frame-statistics overlay: while it is on (F2 toggles it in a windowed run), the top-left
// corner shows where the frame's time goes (physics, scripts, the renderer's gathering and
// drawing, the interface) and what the renderer drew (draw calls with the shadow maps' share,
// triangles). The figures are the previous frame's, taken before this frame draws, averaged
// over about half a second so that they can be read.
#include "engine/core/engine_module.h"
#include "engine/ui/immediate_gui.h"

namespace eng {

class Engine;
class RenderModule;

// One frame's figures as the overlay shows them.
struct FrameStatsSample {
  double frameMs = 0, physicsMs = 0, scriptsMs = 0, gatherMs = 0, drawMs = 0, uiMs = 0;
  int drawCalls = 0, shadowDrawCalls = 0, instancedDrawCalls = 0;
  int triangles = 0, shadowTriangles = 0;
};

class FrameStatsOverlay : public EngineModule {
 public:
  // `ui` is the interface module whose time is shown (may be null).
  FrameStatsOverlay(Engine& engine, RenderModule& render, const EngineModule* ui);
  const char* moduleName() const override { return "frame-stats"; }
  void beginFrame(float unscaledDeltaTime) override;
  void present(Scene& scene) override;

  bool enabled = false;
  // The smoothed figures on show.
  const FrameStatsSample& shown() const { return shown_; }
  // The overlay's lines for a sample, into `out` (no allocation after the first frame).
  static void formatLines(const FrameStatsSample& s, char (&out)[4][128]);

 private:
  Engine& engine_;
  RenderModule& render_;
  const EngineModule* ui_;
  FrameStatsSample shown_;
  bool first_ = true;
  ImmediateGui gui_;
};

}  // namespace eng
