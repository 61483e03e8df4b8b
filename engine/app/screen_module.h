#pragma once
// Connects the Screen facade to the run: over the window in a windowed run (or a headless one
// that draws), over the renderer's screen size otherwise; and applies the quality level's
// vertical sync count whenever it changes (a quality preset or the options menu).
#include <memory>

#include "engine/core/engine_module.h"

namespace eng {

class RenderModule;
class Window;

class ScreenModule : public EngineModule {
 public:
  // `window` may be null (headless): the screen is then the renderer's screen size.
  ScreenModule(Window* window, RenderModule& render);
  ~ScreenModule() override;
  ScreenModule(const ScreenModule&) = delete;
  ScreenModule& operator=(const ScreenModule&) = delete;

  const char* moduleName() const override { return "screen"; }
  void beginFrame(float unscaledDeltaTime) override;

 private:
  struct Backend;
  std::unique_ptr<Backend> backend_;
  int appliedQualityVSync_ = -1;
};

}  // namespace eng
