/*
 * Turns interface primitives into coloured, textured geometry added to a 2D batch. Rectangles and
 * frames reduce to an image with a null texture, a filled image on a rectangle goes through the
 * four-corner version, and text becomes one quad per visible glyph. Each path that draws sets the
 * batch's texture before it adds geometry. The polygon and the text layout are member buffers
 * refilled by each call that uses them, so their contents must not be relied on afterwards.
 */
#include "engine/ui/ui_painter.h"

#include <cmath>

#include "engine/ui/font.h"

namespace eng {

void UiPainter::rect(const Rect& r, Color color) {
  image(r, nullptr, color);
}

// The side strips start below the top strip and stop above the bottom one, so a translucent colour
// is not blended twice in the corners. For a height of 40 and t = 2 the sides are 36 high.
void UiPainter::frame(const Rect& r, float t, Color color) {
  rect({r.x, r.y, r.width, t}, color);
  rect({r.x, r.yMax() - t, r.width, t}, color);
  rect({r.x, r.y + t, t, r.height - 2 * t}, color);
  rect({r.xMax() - t, r.y + t, t, r.height - 2 * t}, color);
}

void UiPainter::image(const Rect& r, const Texture* texture, Color color, const Rect& uv) {
  if (r.width == 0 || r.height == 0 || color.a <= 0) return;
  batch_.setTexture(texture);
  batch_.addQuad(r, uv, Color32::fromColor(color));
}

void UiPainter::image(const Vec2 corners[4], const Texture* texture, Color color, const Rect& uv) {
  if (color.a <= 0) return;
  // Texture v grows upwards while pixel y grows downwards, so the top corners take yMax.
  const Vec2 uvs[4] = {{uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}, {uv.x, uv.y}};
  batch_.setTexture(texture);
  batch_.addQuad(corners, uvs, Color32::fromColor(color));
}

void UiPainter::filledImage(const Rect& r, const Texture* texture, Color color,
                            const ImageFill& fill, const Rect& uv) {
  const Vec2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  filledImage(corners, texture, color, fill, uv);
}

void UiPainter::filledImage(const Vec2 corners[4], const Texture* texture, Color color,
                            const ImageFill& fill, const Rect& uv) {
  if (color.a <= 0) return;
  ImageFillShape::polygon(fill, polygon_);
  // Fewer than three points enclose no area; returning here leaves the batch's texture unchanged.
  if (polygon_.size() < 3) return;
  batch_.setTexture(texture);
  const Color32 c = Color32::fromColor(color);
  // Unit (u right, v up) to the quad: bilinear between the corners.
  const Vec2 bl = corners[3], br = corners[2], tl = corners[0], tr = corners[1];
  uint32_t first = 0;
  for (size_t i = 0; i < polygon_.size(); ++i) {
    Vec2 p = polygon_[i];
    // On a 100 by 40 rectangle at the origin, p = (0.5, 0.25) gives bottom (50, 40), top (50, 0)
    // and so pos (50, 30).
    Vec2 bottom = bl + (br - bl) * p.x, top = tl + (tr - tl) * p.x;
    Vec2 pos = bottom + (top - bottom) * p.y;
    uint32_t idx = batch_.addVertex({pos, {uv.x + p.x * uv.width, uv.y + p.y * uv.height}, c});
    if (i == 0) first = idx;
  }
  // A fan around the first vertex: five points give the triangles 0-1-2, 0-2-3 and 0-3-4. It
  // relies on the batch numbering the vertices added above consecutively.
  for (size_t i = 1; i + 1 < polygon_.size(); ++i) {
    batch_.addTriangle(first, first + static_cast<uint32_t>(i),
                       first + static_cast<uint32_t>(i + 1));
  }
}

void UiPainter::text(Font& font, std::string_view text, const Rect& r, const TextSettings& s,
                     Color color) {
  if (text.empty() || color.a <= 0) return;
  TextLayout::layout(font, text, {r.width, r.height}, s, layout_);
  // Both loops below must ask for the same whole pixel size, or the second could bake new glyphs.
  const int px = static_cast<int>(std::lround(s.fontSize));
  const Color32 c = Color32::fromColor(color);
  // Bake every glyph first: a rebuilt atlas would invalidate coordinates taken earlier.
  for (const LaidGlyph& g : layout_.glyphs) font.glyph(g.codepoint, px);
  batch_.setTexture(font.atlas().get());
  for (const LaidGlyph& g : layout_.glyphs) {
    const FontGlyph& fg = font.glyph(g.codepoint, px);
    // A glyph without area, such as a space, needs no quad.
    if (fg.size.x <= 0 || fg.size.y <= 0) continue;
    Rect q{r.x + g.pen.x + fg.offset.x, r.y + g.pen.y + fg.offset.y, fg.size.x, fg.size.y};
    batch_.addQuad(q, fg.uv, c);
  }
}

}  // namespace eng
