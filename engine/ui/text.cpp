/*
 * Draws a string by reducing the element's four screen corners to an upright box and handing it to
 * the painter with scaled settings. Measuring uses the same font choice but the unscaled size, so
 * its result stays in canvas units.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/ui/ui_painter.h"

namespace eng {

void Text::visit(FieldVisitor& v) {
  Graphic::visit(v);
  field(v, "text", text);
  field(v, "fontSize", fontSize);
  field(v, "alignment", alignment);
  field(v, "wrap", wrap);
  field(v, "lineSpacing", lineSpacing);
  field(v, "font", font);
}

Font* Text::resolvedFont() const {
  if (font) return font.get();
  // Created on first use and shared by the Text objects without a font; the static keeps it alive.
  static std::shared_ptr<Font> fallback = Font::defaultFont();
  return fallback.get();
}

Vec2 Text::preferredSize() const {
  Font* f = resolvedFont();
  return f ? TextLayout::measure(*f, text, static_cast<float>(fontSize)) : Vec2(0.0f);
}

void Text::paint(UiPainter& painter, const Vec2 corners[4], float scale) {
  Font* f = resolvedFont();
  if (!f || text.empty()) return;
  // Text is laid out axis-aligned in the element's screen bounds.
  float x0 = std::min({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
  float x1 = std::max({corners[0].x, corners[1].x, corners[2].x, corners[3].x});
  float y0 = std::min({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
  float y1 = std::max({corners[0].y, corners[1].y, corners[2].y, corners[3].y});
  // The painter's y runs down, so the top edge y1 becomes the start: flip height 720 and y1 = 700
  // give 20.
  Rect r{x0, painter.flipHeight() - y1, x1 - x0, y1 - y0};
  TextSettings s;
  s.fontSize = std::max(1.0f, fontSize * scale);
  s.alignment = static_cast<TextAnchor>(std::clamp(alignment, 0, 8));
  s.wrap = wrap;
  s.lineSpacing = lineSpacing;
  painter.text(*f, text, r, s, drawColor());
}

}  // namespace eng
