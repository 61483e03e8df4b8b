/*
 * Reads a TrueType font, answers its metrics in pixels, and draws glyphs into one atlas texture as
 * they are first asked for. Metrics come in font units and are scaled by pixel size over units per
 * em. glyph() caches by code point and size and packs bitmaps left to right in rows called
 * shelves; a full atlas drops the cache and starts again.
 */
#include "engine/ui/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace eng {

struct Font::Impl {
  stbtt_fontinfo info;
  int ascent = 0, descent = 0, lineGap = 0;  // font units
  float unitsPerEm = 1;
};

std::shared_ptr<Font> Font::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::error("Font: cannot open " + path);
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  return fromBytes(std::move(bytes), path);
}

std::shared_ptr<Font> Font::fromBytes(std::vector<uint8_t> bytes, std::string name) {
  std::shared_ptr<Font> f(new Font());
  // stb_truetype keeps a pointer into the data rather than a copy, so the bytes are moved into the
  // font before the parser starts and must stay unchanged for its lifetime.
  f->bytes_ = std::move(bytes);
  f->name_ = std::move(name);
  f->impl_ = std::make_unique<Impl>();
  // Empty input is given -1 so that the parser never reads from it.
  int offset = f->bytes_.empty() ? -1 : stbtt_GetFontOffsetForIndex(f->bytes_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&f->impl_->info, f->bytes_.data(), offset)) {
    Log::error("Font: " + f->name_ + " is not a TrueType font");
    return nullptr;
  }
  stbtt_GetFontVMetrics(&f->impl_->info, &f->impl_->ascent, &f->impl_->descent, &f->impl_->lineGap);
  // Scale so that `pixelSize` is the em height, the way font sizes are usually meant.
  f->impl_->unitsPerEm = 1.0f / stbtt_ScaleForMappingEmToPixels(&f->impl_->info, 1.0f);
  f->atlas_ = std::make_shared<Texture>(kAtlasSize, kAtlasSize, "Font Atlas " + f->name_);
  f->atlas_->setMipmaps(false);
  f->atlas_->setWrapMode(WrapMode::Clamp);
  f->atlas_->setFilterMode(FilterMode::Bilinear);
  // Texel (0, 0) stays opaque white so that plain rectangles can share the atlas.
  f->atlas_->setPixel(0, 0, Color::white);
  f->atlas_->apply();
  return f;
}

std::shared_ptr<Font> Font::defaultFont() {
  // Loaded once; a failed load is remembered as null and not tried again.
  static std::shared_ptr<Font> font = load(kDefaultPath);
  return font;
}

Font::~Font() = default;

float Font::ascent(float px) const {
  // With 2048 units per em, an ascent of 1900 units at 16 pixels is about 14.8 pixels.
  return impl_->ascent * px / impl_->unitsPerEm;
}
float Font::descent(float px) const {
  // The font's descent is negative below the baseline; the sign is turned to give a positive
  // distance.
  return -impl_->descent * px / impl_->unitsPerEm;
}
float Font::lineHeight(float px) const {
  return (impl_->ascent - impl_->descent + impl_->lineGap) * px / impl_->unitsPerEm;
}

float Font::advance(uint32_t cp, float px) const {
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
  return adv * px / impl_->unitsPerEm;
}

float Font::kerning(uint32_t a, uint32_t b, float px) const {
  return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b)) *
         px / impl_->unitsPerEm;
}

bool Font::hasGlyph(uint32_t cp) const {
  // Index 0 is the font's missing-glyph entry.
  return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0;
}

// The returned reference ends when a later call rebuilds the atlas and clears the cache, so copy
// the glyph if it must outlast further calls.
const FontGlyph& Font::glyph(uint32_t cp, int pixelSize) {
  // The size takes the low 8 bits of the key, and anything above 255 would run into the code
  // point. Code point 65 at size 16 gives 65 * 256 + 16 = 16656.
  pixelSize = std::clamp(pixelSize, 1, 255);
  const uint64_t key = (static_cast<uint64_t>(cp) << 8) | static_cast<uint64_t>(pixelSize);
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;

  const float scale = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(pixelSize));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&impl_->info, static_cast<int>(cp), scale, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  FontGlyph g;
  g.advance = advance(cp, static_cast<float>(pixelSize));
  g.offset = {static_cast<float>(x0), static_cast<float>(y0)};
  g.size = {static_cast<float>(w), static_cast<float>(h)};
  // Glyphs without a bitmap, such as a space, and those too large for the atlas are cached with
  // zero size but keep their advance.
  if (w > 0 && h > 0 && w < kAtlasSize - 2 && h < kAtlasSize - 2) {
    // The extra 1 leaves a texel between neighbours, so bilinear filtering does not mix them.
    if (shelfX_ + w + 1 >= kAtlasSize) {  // next shelf
      shelfX_ = 1;
      shelfY_ += shelfHeight_ + 1;
      shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 >= kAtlasSize) {
      // Full: start over. Glyphs already laid out this frame may show wrong until re-laid.
      Log::info("Font: glyph atlas of " + name_ + " is full; rebuilding it");
      // Cached glyphs hold coordinates into the old layout, so they have to go together with it.
      glyphs_.clear();
      // Packing starts at 1 to stay clear of the white texel at (0, 0), which is written again
      // below.
      shelfX_ = shelfY_ = 1;
      shelfHeight_ = 0;
      atlas_->resize(kAtlasSize, kAtlasSize);
      atlas_->setPixel(0, 0, Color::white);
    }
    std::vector<unsigned char> bitmap(static_cast<size_t>(w) * h);
    stbtt_MakeCodepointBitmap(&impl_->info, bitmap.data(), w, h, w, scale, scale,
                              static_cast<int>(cp));
    // The atlas counts rows from the bottom: the glyph's top row goes highest.
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint8_t a = bitmap[static_cast<size_t>(y) * w + x];
        // Coverage goes into alpha over white. For a glyph 10 rows high, bitmap row 0 lands at
        // shelfY_ + 9 and row 9 at shelfY_.
        atlas_->setPixel(shelfX_ + x, shelfY_ + (h - 1 - y), Color{1, 1, 1, a / 255.0f});
      }
    }
    g.uv = {static_cast<float>(shelfX_) / kAtlasSize, static_cast<float>(shelfY_) / kAtlasSize,
            static_cast<float>(w) / kAtlasSize, static_cast<float>(h) / kAtlasSize};
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    atlas_->apply();
  } else {
    g.size = {0, 0};
  }
  // Added after any rebuild, which would otherwise have cleared the new entry too.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace eng
