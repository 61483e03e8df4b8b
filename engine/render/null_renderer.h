#pragma once
// The renderer of headless runs: it keeps the screen size and counts what it is given, and
// draws nothing.
#include "engine/render/renderer.h"

namespace eng {

class NullRenderer final : public Renderer {
 public:
  RendererKind kind() const override { return RendererKind::Null; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  void beginFrame(int width, int height) override;
  void renderView(const RenderCamera& camera, std::span<const DrawItem> items,
                  std::span<const RenderLight> lights, const RenderEnvironment& env) override;
  void drawBatch2D(const Batch2D& batch, Texture* target) override;
  void endFrame() override {}
  bool readPixels(const Texture* target, PixelImage& out) override;

 private:
  int width_ = 0;
  int height_ = 0;
};

}  // namespace eng
