#pragma once
// The interface's engine module: owns the event system and the immediate-mode GUI, lays out
// and draws every enabled screen-space canvas (lowest sorting order first), then the
// immediate-mode labels, over the frame.
#include "engine/core/engine_module.h"
#include "engine/render/batch2d.h"
#include "engine/ui/event_system.h"
#include "engine/ui/immediate_gui.h"

namespace eng {

class UiModule : public EngineModule {
 public:
  UiModule();
  ~UiModule() override;
  const char* moduleName() const override { return "ui"; }
  void beginFrame(float dt) override;
  void render(Scene& scene) override;
  void present(Scene& scene) override;

  EventSystem& eventSystem() { return events_; }
  ImmediateGui& gui() { return gui_; }
  // The canvases' geometry of the last frame (for tests and tools).
  const Batch2D& batch() const { return batch_; }
  // Builds the canvases' geometry for a screen of this size (pixels).
  void paintCanvases(Vec2 screenSize);

  // Where the immediate-mode GUI reads its pointer (top-left origin) and button.
  void setGuiPointer(Vec2 topLeftPosition, bool down);

 private:
  EventSystem events_;
  ImmediateGui gui_;
  Batch2D batch_;
  Vec2 guiPointer_{-1.0f};
  bool guiDown_ = false;
};

}  // namespace eng
