/*
 * Turns UTF-8 text into positioned glyphs in stages: bytes become code points, code points become
 * line ranges with widths, and ranges become pen positions once the block's height is known.
 * Measuring runs the same path without wrapping and keeps just the size. Wrapping, alignment and
 * drawing share the font's advances and kerning, so a change to one width calculation must be
 * matched in the others.
 */
#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"

namespace eng {

void TextLayout::decodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a sequence.
    int extra = c < 0x80           ? 0
                : (c >> 5) == 0x6  ? 1
                : (c >> 4) == 0xe  ? 2
                : (c >> 3) == 0x1e ? 3
                                   : -1;
    if (extra < 0) {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    // Keeps the lead byte's payload bits; the loop appends six per continuation byte. C3 A9 starts
    // as 3, then (3 << 6) | 0x29 = 0xE9.
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= s.size()) {
        ok = false;
        break;
      }
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xc0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3f);
    }
    if (!ok) {
      out.push_back(0xfffd);
      // Skips just the lead byte, so a valid character after a cut sequence survives: E2 41 gives
      // U+FFFD, then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
}

namespace {
struct Line {
  size_t begin, end;  // code point range (end excluded, without the break)
  float width;
};

float runWidth(const Font& f, const std::vector<uint32_t>& cps, size_t b, size_t e, float px) {
  float w = 0;
  for (size_t i = b; i < e; ++i) {
    w += f.advance(cps[i], px);
    if (i + 1 < e) w += f.kerning(cps[i], cps[i + 1], px);
  }
  return w;
}
}  // namespace

void TextLayout::layout(const Font& font, std::string_view text, Vec2 rect, const TextSettings& s,
                        TextLayoutResult& out) {
  out.clear();
  // Kept per thread so repeated layouts reuse their capacity; both must be cleared on entry.
  thread_local std::vector<uint32_t> cps;
  thread_local std::vector<Line> lines;
  cps.clear();
  lines.clear();
  decodeUtf8(text, cps);
  const float px = std::max(s.fontSize, 1.0f);

  size_t start = 0;
  // Runs one past the end so the last paragraph is closed like the others. Empty text therefore
  // gives one empty line, and "a\n" gives two lines.
  for (size_t i = 0; i <= cps.size(); ++i) {
    if (i < cps.size() && cps[i] != '\n') continue;
    // A paragraph [start, i): wrap it at spaces when asked.
    size_t lineStart = start;
    if (s.wrap && rect.x > 0) {
      size_t lastSpace = SIZE_MAX;
      float w = 0;
      for (size_t k = start; k < i; ++k) {
        if (cps[k] == ' ') lastSpace = k;
        w += font.advance(cps[k], px);
        // Requiring k > lineStart leaves at least one character on a line, however narrow the
        // rectangle.
        if (w > rect.x && k > lineStart) {
          // Breaks at the last space, which is dropped, or before k inside a long word. With
          // advances of 10, no kerning and width 35, "ab cd" overflows at 'c' (40) and splits into
          // "ab" and "cd".
          size_t breakAt = (lastSpace != SIZE_MAX && lastSpace > lineStart) ? lastSpace : k;
          lines.push_back({lineStart, breakAt, runWidth(font, cps, lineStart, breakAt, px)});
          lineStart = breakAt == lastSpace ? breakAt + 1 : breakAt;
          lastSpace = SIZE_MAX;
          // The characters carried over to the new line, up to and including k, already take up
          // width.
          w = runWidth(font, cps, lineStart, k + 1, px);
        }
      }
    }
    lines.push_back({lineStart, i, runWidth(font, cps, lineStart, i, px)});
    start = i + 1;
  }

  const float lineH = font.lineHeight(px) * s.lineSpacing;
  out.lineCount = static_cast<int>(lines.size());
  out.height = lineH * out.lineCount;
  for (const Line& l : lines) out.width = std::max(out.width, l.width);

  // The anchors are numbered row by row, three to a row: MiddleRight is 5, so column 2 and row 1.
  const int col = static_cast<int>(s.alignment) % 3;
  const int row = static_cast<int>(s.alignment) / 3;
  float top = row == 0 ? 0.0f : row == 1 ? (rect.y - out.height) * 0.5f : rect.y - out.height;
  // Whole pixels keep glyph bitmaps crisp.
  top = std::round(top);
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& l = lines[li];
    float x = col == 0 ? 0.0f : col == 1 ? (rect.x - l.width) * 0.5f : rect.x - l.width;
    x = std::round(x);
    float baseline = std::round(top + lineH * static_cast<float>(li) + font.ascent(px));
    for (size_t k = l.begin; k < l.end; ++k) {
      if (cps[k] != ' ' && cps[k] != '\t') out.glyphs.push_back({cps[k], {x, baseline}});
      x += font.advance(cps[k], px);
      if (k + 1 < l.end) x += font.kerning(cps[k], cps[k + 1], px);
    }
  }
}

Vec2 TextLayout::measure(const Font& font, std::string_view text, float fontSize) {
  TextLayoutResult r;
  TextSettings s;
  s.fontSize = fontSize;
  layout(font, text, {0, 0}, s, r);
  return {r.width, r.height};
}

}  // namespace eng
