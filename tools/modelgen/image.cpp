/*
 * Draws antialiased shapes and text into an array of doubles and encodes the result as PNG. Shapes
 * and glyphs reach the pixels through blend(), which weighs the colour by coverage and alpha and
 * drops points outside the image, so callers may draw past the edges. Channels nominally run from
 * 0 to 1, and png() clamps them when converting to bytes. Text goes through font(), which keeps
 * loaded fonts in a static map, and is laid out with stb_truetype.
 */
#include "tools/modelgen/image.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

namespace modelgen {

namespace {

// The fonts of fonts-dejavu-core, loaded once.
struct LoadedFont {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  bool ok = false;
};

const LoadedFont& font(Image::Font f) {
  // The map's elements do not move, which matters because info keeps a pointer into data and
  // callers hold the returned reference.
  static std::map<Image::Font, LoadedFont> fonts;
  auto it = fonts.find(f);
  if (it != fonts.end()) return it->second;
  const char* file = f == Image::Font::Sans       ? "DejaVuSans.ttf"
                     : f == Image::Font::SansBold ? "DejaVuSans-Bold.ttf"
                                                  : "DejaVuSansMono-Bold.ttf";
  // The entry is made before loading, so a missing font is remembered as failed and reported only
  // once.
  LoadedFont& lf = fonts[f];
  std::ifstream in(std::string("/usr/share/fonts/truetype/dejavu/") + file, std::ios::binary);
  lf.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  lf.ok = !lf.data.empty() && stbtt_InitFont(&lf.info, lf.data.data(), 0);
  if (!lf.ok) std::fprintf(stderr, "bus_modelgen: font %s is missing; text is left out\n", file);
  return lf;
}

// Code points of a UTF-8 string (the signs carry Portuguese names).
std::vector<int> codepoints(const std::string& s) {
  std::vector<int> out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = s[i];
    // The lead byte gives the count of continuation bytes, each adding 6 bits: C3 87 gives 3 * 64
    // + 7 = 199, the letter Ç.
    int cp = c, extra = 0;
    if (c >= 0xF0) {
      cp = c & 0x07;
      extra = 3;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      extra = 2;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      extra = 1;
    }
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (s[i] & 0x3F);
    out.push_back(cp);
  }
  return out;
}

// A linear ramp clamped to 0 to 1. edge0 may exceed edge1, which makes it fall as x grows; the two
// must differ.
double smooth(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t;
}

uint32_t hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

}  // namespace

Rgba hex(const char* s) {
  unsigned r = 0, g = 0, b = 0;
  // Null or malformed input gives opaque black.
  if (!s || std::sscanf(s, "#%02x%02x%02x", &r, &g, &b) != 3) return {0, 0, 0, 1};
  return {r / 255.0, g / 255.0, b / 255.0, 1};
}

Rgba mix(Rgba a, Rgba b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Image::Image(int width, int height, Rgba fill)
    : width_(width), height_(height), px_(static_cast<size_t>(width) * height * 4) {
  for (size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = fill.r;
    px_[i + 1] = fill.g;
    px_[i + 2] = fill.b;
    px_[i + 3] = fill.a;
  }
}

Rgba Image::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const size_t o = (static_cast<size_t>(y) * width_ + x) * 4;
  return {px_[o], px_[o + 1], px_[o + 2], px_[o + 3]};
}

void Image::set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const size_t o = (static_cast<size_t>(y) * width_ + x) * 4;
  px_[o] = c.r;
  px_[o + 1] = c.g;
  px_[o + 2] = c.b;
  px_[o + 3] = c.a;
}

void Image::blend(int x, int y, Rgba c, double amount) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // The colour's own alpha scales the amount. The result's alpha only rises: 0.5 blended with t =
  // 0.5 gives 0.75.
  const double t = std::clamp(amount * c.a, 0.0, 1.0);
  Rgba d = get(x, y);
  set(x, y,
      {d.r + (c.r - d.r) * t, d.g + (c.g - d.g) * t, d.b + (c.b - d.b) * t, d.a + (1 - d.a) * t});
}

void Image::fill(int x0, int y0, int x1, int y1, Rgba c) {
  for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) blend(x, y, c);
}

void Image::frame(int x0, int y0, int x1, int y1, int w, Rgba c) {
  fill(x0, y0, x1, y0 + w, c);
  fill(x0, y1 - w, x1, y1, c);
  // The sides leave out the corners, which the top and bottom strips already cover; a translucent
  // colour would otherwise be laid on twice there.
  fill(x0, y0 + w, x0 + w, y1 - w, c);
  fill(x1 - w, y0 + w, x1, y1 - w, c);
}

void Image::ring(double cx, double cy, double inner, double outer, Rgba c) {
  const int x0 = static_cast<int>(std::floor(cx - outer - 1)),
            x1 = static_cast<int>(std::ceil(cx + outer + 1));
  const int y0 = static_cast<int>(std::floor(cy - outer - 1)),
            y1 = static_cast<int>(std::ceil(cy + outer + 1));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      // Coverage falls from 1 to 0 across the one pixel around each radius, and is 0.5 exactly on
      // it. A disc passes inner 0 and skips the inner ramp, which would leave its centre half
      // covered.
      const double cov = smooth(outer + 0.5, outer - 0.5, d) *
                         (inner > 0 ? smooth(inner - 0.5, inner + 0.5, d) : 1.0);
      if (cov > 0) blend(x, y, c, cov);
    }
  }
}

void Image::disc(double cx, double cy, double radius, Rgba c) {
  ring(cx, cy, 0, radius, c);
}

void Image::line(double x0, double y0, double x1, double y1, double w, Rgba c) {
  const double minx = std::min(x0, x1) - w, maxx = std::max(x0, x1) + w;
  const double miny = std::min(y0, y1) - w, maxy = std::max(y0, y1) + w;
  const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int y = static_cast<int>(miny); y <= static_cast<int>(maxy); ++y) {
    for (int x = static_cast<int>(minx); x <= static_cast<int>(maxx); ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // t is the nearest point on the segment as a fraction of its length; clamping it gives round
      // ends, and a zero-length line becomes a dot.
      double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double d = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
      const double cov = smooth(w / 2 + 0.5, w / 2 - 0.5, d);
      if (cov > 0) blend(x, y, c, cov);
    }
  }
}

void Image::gradient(int x0, int y0, int x1, int y1, Rgba top, Rgba bottom) {
  for (int y = std::max(0, y0); y < std::min(height_, y1); ++y) {
    // Dividing by one less than the height makes the last row exactly bottom. The fraction counts
    // from the unclipped y0, so clipping does not shift the colours.
    const Rgba c = mix(top, bottom, y1 - y0 > 1 ? double(y - y0) / (y1 - y0 - 1) : 0.0);
    for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) blend(x, y, c);
  }
}

void Image::grain(double amount, uint32_t seed) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const uint32_t h = hash(static_cast<uint32_t>(x) * 73856093U ^
                              static_cast<uint32_t>(y) * 19349663U ^ seed * 83492791U);
      // The low 16 bits map to a factor from 1 - amount to 1 + amount, shared by the three
      // channels to keep the hue. It depends only on position and seed, so it repeats on each run.
      const double f = 1.0 + amount * ((h & 0xFFFF) / 32767.5 - 1.0);
      Rgba c = get(x, y);
      set(x, y, {c.r * f, c.g * f, c.b * f, c.a});
    }
  }
}

// Adds up the same advances and kerning as text(); the two must stay in step or aligned text
// shifts.
double Image::textWidth(const std::string& s, double pixelHeight, Font f) const {
  const LoadedFont& lf = font(f);
  if (!lf.ok) return 0;
  const float scale = stbtt_ScaleForPixelHeight(&lf.info, static_cast<float>(pixelHeight));
  double w = 0;
  const std::vector<int> cps = codepoints(s);
  for (size_t i = 0; i < cps.size(); ++i) {
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&lf.info, cps[i], &advance, &lsb);
    w += advance * scale;
    if (i + 1 < cps.size())
      w += scale * stbtt_GetCodepointKernAdvance(&lf.info, cps[i], cps[i + 1]);
  }
  return w;
}

double Image::text(const std::string& s, double x, double y, double pixelHeight, Rgba c, Font f,
                   Align align) {
  const LoadedFont& lf = font(f);
  if (!lf.ok) return 0;
  const double width = textWidth(s, pixelHeight, f);
  if (align == Align::Centre) x -= width / 2;
  if (align == Align::Right) x -= width;
  const float scale = stbtt_ScaleForPixelHeight(&lf.info, static_cast<float>(pixelHeight));
  const std::vector<int> cps = codepoints(s);
  double pen = x;
  for (size_t i = 0; i < cps.size(); ++i) {
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The pen's fraction goes into rasterising and its whole part into placement: 10.4 gives a
    // shift of 0.4 at column 10 plus xoff.
    const float shift = static_cast<float>(pen - std::floor(pen));
    unsigned char* bitmap = stbtt_GetCodepointBitmapSubpixel(&lf.info, scale, scale, shift, 0,
                                                             cps[i], &w, &h, &xoff, &yoff);
    const int ox = static_cast<int>(std::floor(pen)) + xoff;
    // y is the baseline, to which yoff is relative.
    const int oy = static_cast<int>(std::round(y)) + yoff;
    for (int j = 0; j < h; ++j)
      for (int k = 0; k < w; ++k)
        if (bitmap[j * w + k]) blend(ox + k, oy + j, c, bitmap[j * w + k] / 255.0);
    stbtt_FreeBitmap(bitmap, nullptr);
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&lf.info, cps[i], &advance, &lsb);
    pen += advance * scale;
    if (i + 1 < cps.size())
      pen += scale * stbtt_GetCodepointKernAdvance(&lf.info, cps[i], cps[i + 1]);
  }
  return width;
}

std::vector<uint8_t> Image::png() const {
  // Opaque images are written without their alpha channel (a quarter smaller).
  bool opaque = true;
  for (size_t i = 3; i < px_.size() && opaque; i += 4) opaque = px_[i] >= 1.0 - 1e-9;
  const int channels = opaque ? 3 : 4;
  std::vector<uint8_t> bytes;
  bytes.reserve(px_.size());
  // Skips each fourth value, the alpha, when opaque; adding 0.5 rounds to the nearest byte, so 0.5
  // becomes 128.
  for (size_t i = 0; i < px_.size(); ++i)
    if (!opaque || i % 4 != 3)
      bytes.push_back(static_cast<uint8_t>(std::clamp(px_[i], 0.0, 1.0) * 255.0 + 0.5));
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        // The callback is a plain function pointer and cannot capture, so the vector arrives
        // through ctx.
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        const auto* p = static_cast<const uint8_t*>(data);
        o->insert(o->end(), p, p + size);
      },
      &out, width_, height_, channels, bytes.data(), width_ * channels);
  return out;
}

}  // namespace modelgen
