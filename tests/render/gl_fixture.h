#pragma once
// A shared offscreen GL window for the renderer tests. Every test that needs GL calls
// requireGl(), which skips the test when no context can be made on this machine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/window.h"

namespace eng::test {

// Saves a picture when BUS_RENDER_SCREENSHOTS names a folder, to look at what a test saw.
inline void keepPicture(const PixelImage& img, const char* name) {
  if (const char* dir = std::getenv("BUS_RENDER_SCREENSHOTS")) {
    img.savePng(std::string(dir) + "/" + name + ".png");
  }
}

class GlFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowSettings s;
    s.width = 160;
    s.height = 120;
    s.hidden = true;
    s.vSyncCount = 0;
    window_ = Window::create(s);
    if (window_) renderer_ = createGlRenderer(*window_);
  }
  static void TearDownTestSuite() {
    renderer_.reset();
    window_.reset();
  }
  void SetUp() override {
    if (!renderer_) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    window_->makeCurrent();
  }

  static inline std::unique_ptr<Window> window_;
  static inline std::unique_ptr<Renderer> renderer_;
};

}  // namespace eng::test
