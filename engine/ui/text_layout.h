#pragma once
// Lays out UTF-8 text in a rectangle: lines broken at '\n' and, with wrapping, at spaces;
// lines aligned left, centre or right and the block top, middle or bottom. Coordinates are
// pixels with the origin at the rectangle's top-left corner and y down (pen positions on the
// baseline).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/types.h"

namespace eng {

class Font;

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

struct TextSettings {
  float fontSize = 14.0f;  // pixels (em height)
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = false;         // break lines at spaces to fit the width
  float lineSpacing = 1.0f;  // multiple of the font's line height
};

struct LaidGlyph {
  uint32_t codepoint;
  Vec2 pen;  // baseline position, pixels from the rectangle's top-left
};

struct TextLayoutResult {
  std::vector<LaidGlyph> glyphs;  // spaces and line breaks are not included
  int lineCount = 0;
  float width = 0;   // widest line, pixels
  float height = 0;  // line count times line height, pixels
  void clear() {
    glyphs.clear();
    lineCount = 0;
    width = height = 0;
  }
};

class TextLayout {
 public:
  // Appends the code points of UTF-8 text; malformed bytes become U+FFFD.
  static void decodeUtf8(std::string_view text, std::vector<uint32_t>& out);
  static void layout(const Font& font, std::string_view text, Vec2 rectSize,
                     const TextSettings& settings, TextLayoutResult& out);
  // Size of the text on one line per '\n' (no wrapping).
  static Vec2 measure(const Font& font, std::string_view text, float fontSize);
};

}  // namespace eng
