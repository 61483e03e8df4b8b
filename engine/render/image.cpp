/*
 * Converts colours between float and 8-bit channels, and moves RGBA8 pictures to and from encoded
 * bytes and files. loadFile() reads the whole file into memory and hands it to decode(), which
 * leaves format checks and limits to decodeImage().
 */
#include "engine/render/image.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/render/image_decoder.h"

namespace eng {

Color32 Color32::fromColor(Color c) {
  auto q = [](float v) {
    // Clamps first, so the result fits a byte; 0.5 becomes 127.5 and rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

Color Color32::toColor() const {
  return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}

Color32 PixelImage::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  return pixels[static_cast<size_t>(y) * width + x];
}

bool PixelImage::savePng(const std::string& path) const {
  if (empty()) {
    Log::error("PixelImage: cannot write an empty image to " + path);
    return false;
  }
  // The last argument is the row stride in bytes: four per pixel, rows tightly packed.
  if (!stbi_write_png(path.c_str(), width, height, 4, pixels.data(), width * 4)) {
    Log::error("PixelImage: cannot write PNG file " + path);
    return false;
  }
  return true;
}

bool PixelImage::decode(std::span<const uint8_t> bytes) {
  std::string error;
  if (!decodeImage(bytes, ImageLimits{}, *this, error)) {
    Log::warning("PixelImage: cannot decode image data: " + error);
    return false;
  }
  return true;
}

bool PixelImage::loadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::warning("PixelImage: cannot open " + path);
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (!decode(bytes)) {
    // decode() has already logged the reason; this second warning adds the path.
    Log::warning("PixelImage: " + path + " is not a readable image");
    return false;
  }
  return true;
}

}  // namespace eng
