/*
 * Stands in for a drawing backend: beginFrame stores the size and zeroes the counters, which
 * renderView then adds to.
 */
#include "engine/render/null_renderer.h"

namespace eng {

std::unique_ptr<Renderer> createNullRenderer() {
  return std::make_unique<NullRenderer>();
}

void NullRenderer::beginFrame(int width, int height) {
  width_ = width;
  height_ = height;
  stats_ = {};
}

void NullRenderer::renderView(const RenderCamera&, std::span<const DrawItem> items,
                              std::span<const RenderLight>, const RenderEnvironment&) {
  ++stats_.views;
  stats_.itemsSubmitted += static_cast<int>(items.size());
}

void NullRenderer::drawBatch2D(const Batch2D&, Texture*) {}

bool NullRenderer::readPixels(const Texture*, PixelImage& out) {
  // Emptied so that a failed read leaves no earlier pixels with the caller.
  out = {};
  return false;
}

}  // namespace eng
