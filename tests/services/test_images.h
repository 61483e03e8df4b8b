#pragma once
// Encoded test pictures made on the spot (no image files in the repository).
#include <stb_image_write.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace eng::test {

// A gradient: red grows to the right, green downwards.
inline std::vector<uint8_t> gradient(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
      p[2] = 128;
      p[3] = 255;
    }
  }
  return rgba;
}

inline void appendTo(void* ctx, void* data, int size) {
  static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
}

// The gradient as PNG bytes.
inline std::string pngBytes(int w, int h) {
  std::string out;
  stbi_write_png_to_func(appendTo, &out, w, h, 4, gradient(w, h).data(), w * 4);
  return out;
}

// The gradient as BMP bytes: quick to make even for photo-sized pictures.
inline std::string bmpBytes(int w, int h) {
  std::string out;
  stbi_write_bmp_to_func(appendTo, &out, w, h, 4, gradient(w, h).data());
  return out;
}

// The gradient as TGA bytes (run-length coded or raw) and as JPEG bytes.
inline std::string tgaBytes(int w, int h, bool rle) {
  stbi_write_tga_with_rle = rle ? 1 : 0;
  std::string out;
  stbi_write_tga_to_func(appendTo, &out, w, h, 4, gradient(w, h).data());
  return out;
}
inline std::string jpegBytes(int w, int h) {
  std::string out;
  stbi_write_jpg_to_func(appendTo, &out, w, h, 4, gradient(w, h).data(), 90);
  return out;
}

// A PNG header that claims `w` × `h` pixels, followed by no pixel data.
inline std::string pngHeaderOnly(uint32_t w, uint32_t h) {
  std::string s = "\x89PNG\r\n\x1a\n";
  auto be32 = [&](uint32_t v) {
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (i * 8)) & 0xff));
  };
  be32(13);
  s += "IHDR";
  be32(w);
  be32(h);
  s += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bit RGBA, no interlace
  be32(0);                                      // CRC (not checked when reading the header)
  return s;
}

}  // namespace eng::test
