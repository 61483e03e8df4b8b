#pragma once
// An RGBA8 picture in memory, rows from the top, as image files store them. Used for
// screenshots, pixel read-back and image files.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/types.h"

namespace eng {

// 8-bit-per-channel colour, the storage of pixel textures and images.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  static Color32 fromColor(Color c);
  Color toColor() const;
  bool operator==(const Color32&) const = default;
};

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;  // width * height, row 0 is the top row

  bool empty() const { return width <= 0 || height <= 0; }
  // (x, y) from the top-left corner; out-of-range reads give transparent black.
  Color32 at(int x, int y) const;

  // Writes a PNG file; false (and an error in the log) when it cannot.
  bool savePng(const std::string& path) const;
  // Decodes PNG, JPEG, BMP, TGA or GIF bytes; false (and a warning) when they are not a sound
  // image of one of these (see image_decoder.h). The picture is unchanged on failure.
  bool decode(std::span<const uint8_t> bytes);
  bool loadFile(const std::string& path);
};

}  // namespace eng
