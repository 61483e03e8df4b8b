#pragma once
// Draws interface primitives into a 2D batch: rectangles, images (plain, filled, rotated) and
// text. Pixel coordinates with the origin at the top-left corner, y down.
#include <string_view>
#include <vector>

#include "engine/render/batch2d.h"
#include "engine/ui/image_fill.h"
#include "engine/ui/text_layout.h"

namespace eng {

class Font;
class Texture;

class UiPainter {
 public:
  explicit UiPainter(Batch2D& batch) : batch_(batch) {}

  void rect(const Rect& r, Color color);
  // An outline `thickness` pixels wide inside the rectangle.
  void frame(const Rect& r, float thickness, Color color);
  // `uv` is the texture area (origin bottom-left); null texture draws plain colour.
  void image(const Rect& r, const Texture* texture, Color color, const Rect& uv = {0, 0, 1, 1});
  // Four corners (top-left, top-right, bottom-right, bottom-left) for rotated elements.
  void image(const Vec2 corners[4], const Texture* texture, Color color,
             const Rect& uv = {0, 0, 1, 1});
  void filledImage(const Rect& r, const Texture* texture, Color color, const ImageFill& fill,
                   const Rect& uv = {0, 0, 1, 1});
  // The fill polygon mapped onto four arbitrary corners.
  void filledImage(const Vec2 corners[4], const Texture* texture, Color color,
                   const ImageFill& fill, const Rect& uv = {0, 0, 1, 1});
  void text(Font& font, std::string_view text, const Rect& r, const TextSettings& settings,
            Color color);
  void setClip(const Rect* clip) { batch_.setClip(clip); }
  // Elements report points with the origin at the bottom-left (pointer space); the painter
  // draws from the top-left. This is the height that flips one into the other: the screen
  // height for screen canvases, 0 for world-space canvases (their y simply turns negative).
  void setFlipHeight(float h) { flipHeight_ = h; }
  float flipHeight() const { return flipHeight_; }
  Vec2 fromBottomLeft(Vec2 p) const { return {p.x, flipHeight_ - p.y}; }

  Batch2D& batch() { return batch_; }

 private:
  Batch2D& batch_;
  float flipHeight_ = 0.0f;
  std::vector<Vec2> polygon_;
  TextLayoutResult layout_;
};

}  // namespace eng
