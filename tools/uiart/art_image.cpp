/*
 * Sums each pixel's shader samples weighted by alpha, turns the sums into straight-alpha bytes,
 * and hands the finished buffer to stb in one write.
 */
#include "tools/uiart/art_image.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#ifndef BUS_STB_LINKED
#define STB_IMAGE_WRITE_IMPLEMENTATION
#endif
#include <stb_image_write.h>

namespace uiart {

bool writeImage(const std::string& path, int size, const Shader& shade) {
  std::vector<unsigned char> px(static_cast<size_t>(size) * size * 4);
  const int ss = 4;
  for (int j = 0; j < size; ++j) {
    for (int i = 0; i < size; ++i) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sj = 0; sj < ss; ++sj) {
        for (int si = 0; si < ss; ++si) {
          float x = ((i + (si + 0.5f) / ss) / size) * 2 - 1;
          // Row 0 is the top of the image while y points up, hence the flip.
          float y = 1 - ((j + (sj + 0.5f) / ss) / size) * 2;
          Rgba c = shade(x, y);
          // Weighting by alpha keeps the colour of transparent samples from darkening edges.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      float n = static_cast<float>(ss * ss);
      size_t o = (static_cast<size_t>(j) * size + i) * 4;
      float alpha = a / n;
      auto ch = [&](float v) {
        // Dividing by the alpha sum undoes the weighting; a fully transparent pixel becomes black
        // instead of 0/0.
        return static_cast<unsigned char>(std::clamp(alpha > 0 ? v / a : 0.0f, 0.0f, 1.0f) * 255 +
                                          0.5f);
      };
      px[o] = ch(r);
      px[o + 1] = ch(g);
      px[o + 2] = ch(b);
      // With 4 of 16 samples opaque, alpha is 0.25 and stores 64.
      px[o + 3] = static_cast<unsigned char>(std::clamp(alpha, 0.0f, 1.0f) * 255 + 0.5f);
    }
  }
  if (!stbi_write_png(path.c_str(), size, size, 4, px.data(), size * 4)) {
    std::fprintf(stderr, "bus_uiart: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace uiart
