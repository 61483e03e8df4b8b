#pragma once
// A TrueType font (stb_truetype) with a glyph atlas baked on demand: each (character, pixel
// size) pair is rasterised once into a shared 1024 x 1024 texture whose alpha is the coverage.
// Metrics need no GPU, so text layout works headless.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/texture.h"

namespace eng {

struct FontGlyph {
  Rect uv;            // atlas texture coordinates (origin bottom-left)
  Vec2 offset{0.0f};  // top-left of the bitmap from the pen position on the baseline, y down, px
  Vec2 size{0.0f};    // bitmap size, pixels
  float advance = 0;  // pen advance, pixels
};

class Font {
 public:
  static constexpr const char* kAssetKind = "Font";
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr int kAtlasSize = 1024;

  // Null (and an error in the log) when the file is missing or not a font.
  static std::shared_ptr<Font> load(const std::string& path);
  static std::shared_ptr<Font> fromBytes(std::vector<uint8_t> bytes, std::string name);
  // DejaVu Sans, loaded once; null when the font package is missing.
  static std::shared_ptr<Font> defaultFont();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& name() const { return name_; }
  // Vertical metrics at a pixel size (the em height): ascent above the baseline (positive),
  // descent below it (positive), distance between baselines.
  float ascent(float pixelSize) const;
  float descent(float pixelSize) const;
  float lineHeight(float pixelSize) const;
  float advance(uint32_t codepoint, float pixelSize) const;
  float kerning(uint32_t left, uint32_t right, float pixelSize) const;
  bool hasGlyph(uint32_t codepoint) const;

  // The baked glyph at an integer pixel size (1 … 255), rasterised on first use.
  const FontGlyph& glyph(uint32_t codepoint, int pixelSize);
  // The atlas; its revision moves on when glyphs are added.
  const std::shared_ptr<Texture>& atlas() const { return atlas_; }

 private:
  Font() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string name_;
  std::vector<uint8_t> bytes_;
  std::shared_ptr<Texture> atlas_;
  std::unordered_map<uint64_t, FontGlyph> glyphs_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
};

}  // namespace eng
