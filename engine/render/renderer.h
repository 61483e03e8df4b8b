#pragma once
// The renderer interface. A frame is: beginFrame, any number of renderView calls (cameras in
// depth order, render-to-texture views included), drawBatch2D for the interface, endFrame.
// renderView may also be called outside that pattern to render a camera on demand into its
// target texture (mirrors).
//
// Meshes and textures are CPU resources; a backend uploads them when they are first drawn
// and again whenever their revision moves on.
#include <memory>
#include <span>

#include "engine/render/batch2d.h"
#include "engine/render/image.h"
#include "engine/render/render_types.h"

namespace eng {

class Window;

enum class RendererKind { Null, OpenGL };

class Renderer {
 public:
  virtual ~Renderer() = default;

  virtual RendererKind kind() const = 0;
  // The size of the screen surface in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;

  // Starts a frame of the given screen size (pixels) and resets the frame counters.
  virtual void beginFrame(int width, int height) = 0;
  virtual void renderView(const RenderCamera& camera, std::span<const DrawItem> items,
                          std::span<const RenderLight> lights, const RenderEnvironment& env) = 0;
  // Draws 2D geometry over the target (null = screen), pixel coordinates from the top-left.
  virtual void drawBatch2D(const Batch2D& batch, Texture* target = nullptr) = 0;
  virtual void endFrame() = 0;

  // Reads the screen (target = null) or a render target back into an image (rows from the
  // top). False when there is nothing to read (the null renderer).
  virtual bool readPixels(const Texture* target, PixelImage& out) = 0;

  const FrameStats& stats() const { return stats_; }

 protected:
  FrameStats stats_;
};

// A renderer that draws nothing: headless runs, tests of game logic. It never touches GL.
std::unique_ptr<Renderer> createNullRenderer();
// The OpenGL 3.3 renderer drawing into the window's context; null (and an error in the log)
// when the context lacks what it needs.
std::unique_ptr<Renderer> createGlRenderer(Window& window);

}  // namespace eng
