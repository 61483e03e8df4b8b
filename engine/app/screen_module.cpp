/*
 * Answers the Screen facade from the window when there is one and from the render module when
 * there is none. The facade is given a plain pointer to the backend this module owns, so the
 * destructor has to withdraw it.
 */
#include "engine/app/screen_module.h"

#include "engine/core/screen.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_module.h"
#include "engine/render/window.h"

namespace eng {

struct ScreenModule::Backend : ScreenBackend {
  Window* window = nullptr;
  RenderModule* render = nullptr;

  std::vector<DisplayMode> displayModes() const override {
    if (!window) return Screen::commonResolutions();
    std::vector<DisplayMode> out;
    for (const Resolution& r : window->supportedResolutions())
      out.push_back({r.width, r.height, r.refreshRate});
    return out;
  }
  DisplayMode current() const override {
    // Without a window there is no refresh rate to give, so it is 0.
    if (!window) return {render->screenWidth(), render->screenHeight(), 0};
    Resolution r = window->currentResolution();
    return {r.width, r.height, r.refreshRate};
  }
  bool applyResolution(int width, int height, bool fullScreen) override {
    if (!window) {
      render->setScreenSize(width, height);
      return true;
    }
    return window->setResolution(width, height, fullScreen);
  }
  bool applyFullScreen(bool fullScreen) override {
    return !window || window->setFullScreen(fullScreen);
  }
  void applyCursorVisible(bool visible) override {
    if (window) window->setCursorVisible(visible);
  }
  int applyVSyncCount(int count) override { return window ? window->setVSyncCount(count) : count; }
};

ScreenModule::ScreenModule(Window* window, RenderModule& render)
    : backend_(std::make_unique<Backend>()) {
  backend_->window = window;
  backend_->render = &render;
  Screen::setBackend(backend_.get());
}

ScreenModule::~ScreenModule() {
  // Another backend may have been installed since; that one is left in place.
  if (Screen::backend() == backend_.get()) Screen::setBackend(nullptr);
}

void ScreenModule::beginFrame(float) {
  int wanted = QualitySettings::current().vSyncCount;
  // Compared with the last quality value, not with Screen's own count, so a count set directly on
  // Screen stays until the quality value changes.
  if (wanted == appliedQualityVSync_) return;
  appliedQualityVSync_ = wanted;
  Screen::setVSyncCount(wanted);
}

}  // namespace eng
