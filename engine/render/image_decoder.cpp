#include "engine/render/image_decoder.h"

// The decoder is compiled here, private to this file, with only the formats we read: PNM, PSD,
// HDR and PIC (which the library would otherwise also accept) are not part of the program.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_GIF
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

#include <algorithm>
#include <cstring>

namespace eng {
namespace {

uint32_t le16(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8);
}
uint32_t le32(std::span<const uint8_t> b, size_t at) {
  return le16(b, at) | (le16(b, at + 2) << 16);
}
uint32_t be32(std::span<const uint8_t> b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) |
         uint32_t(b[at + 3]);
}

bool looksLikeTga(std::span<const uint8_t> b) {
  if (b.size() < 18) return false;
  const uint8_t colorMapType = b[1], imageType = b[2], bits = b[16];
  if (colorMapType > 1) return false;
  const bool mapped = imageType == 1 || imageType == 9;
  const bool trueColor = imageType == 2 || imageType == 10;
  const bool gray = imageType == 3 || imageType == 11;
  if (!mapped && !trueColor && !gray) return false;
  if (mapped != (colorMapType == 1)) return false;
  if (mapped && bits != 8 && bits != 16) return false;
  if (trueColor && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
  if (gray && bits != 8 && bits != 16) return false;
  return le16(b, 12) > 0 && le16(b, 14) > 0;
}

// The fewest bytes a file of this format can have for a w × h picture: raw formats must hold
// every pixel, compressed ones at most expand by their coder's best ratio. Zero: no bound known.
uint64_t minimumBytes(ImageFormat format, std::span<const uint8_t> b, uint64_t w, uint64_t h) {
  const uint64_t pixels = w * h;
  switch (format) {
    case ImageFormat::Tga: {
      const uint64_t pixelBytes = (uint64_t(b[16]) + 7) / 8;
      const uint64_t mapBytes = b[1] == 1 ? le16(b, 5) * ((uint64_t(b[7]) + 7) / 8) : 0;
      const uint64_t header = 18 + uint64_t(b[0]) + mapBytes;
      // Run-length packets hold at most 128 pixels, each packet a count byte and one pixel.
      if (b[2] >= 9) return header + (pixels + 127) / 128 * (1 + pixelBytes);
      return header + pixels * pixelBytes;
    }
    case ImageFormat::Bmp: {
      if (b.size() < 30) return 0;
      // Bits per pixel: after the size fields, which are 16-bit in the oldest header.
      const uint64_t bits = le32(b, 14) == 12 ? le16(b, 24) : le16(b, 28);
      const uint64_t offset = le32(b, 10);
      const uint64_t stride = (w * bits + 31) / 32 * 4;
      // The last row's padding may be missing.
      return offset + stride * (h - 1) + (w * bits + 7) / 8;
    }
    case ImageFormat::Png:
      // Deflate expands at most about 1032 times; rows are at least one bit per pixel.
      return h * (1 + (w + 7) / 8) / 1032;
    case ImageFormat::Gif:
      // An LZW code of at least 3 bits stands for at most 4096 pixels.
      return pixels / 10923;
    case ImageFormat::Jpeg:
      // An 8 × 8 block costs at least two bits (a zero DC difference and the end of block).
      return pixels / 256;
  }
  return 0;
}

// The decoder builds each JPEG Huffman table into 257 slots without checking that the 16 code
// counts add up to at most 256; a table claiming more writes past them. It reads a table's
// counts even past the end its segment declares, so every table is checked the way the
// decoder reads it, wherever a table marker appears (a marker inside other data is refused
// too, which no sound file has).
bool jpegHuffmanTablesFit(std::span<const uint8_t> b) {
  auto byteAt = [&](size_t i) -> int { return i < b.size() ? b[i] : 0; };
  for (size_t at = 0; at + 1 < b.size(); ++at) {
    if (b[at] != 0xff || b[at + 1] != 0xc4) continue;
    long remaining = long((byteAt(at + 2) << 8) | byteAt(at + 3)) - 2;
    size_t t = at + 4;
    while (remaining > 0 && t < b.size()) {
      long codes = 0;
      for (size_t i = 1; i <= 16; ++i) codes += byteAt(t + i);
      if (codes > 256) return false;
      remaining -= 17 + codes;
      t += 17 + size_t(codes);
    }
  }
  return true;
}

std::string reason() {
  const char* r = stbi_failure_reason();
  return r ? std::string(r) : std::string("unknown reason");
}

}  // namespace

bool detectImageFormat(std::span<const uint8_t> b, ImageFormat& format) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) {
    format = ImageFormat::Png;
  } else if (b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff) {
    format = ImageFormat::Jpeg;
  } else if (b.size() >= 6 &&
             (std::memcmp(b.data(), "GIF87a", 6) == 0 || std::memcmp(b.data(), "GIF89a", 6) == 0)) {
    format = ImageFormat::Gif;
  } else if (b.size() >= 2 && b[0] == 'B' && b[1] == 'M') {
    format = ImageFormat::Bmp;
  } else if (looksLikeTga(b)) {
    format = ImageFormat::Tga;
  } else {
    return false;
  }
  return true;
}

const char* imageFormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::Png:
      return "PNG";
    case ImageFormat::Jpeg:
      return "JPEG";
    case ImageFormat::Bmp:
      return "BMP";
    case ImageFormat::Tga:
      return "TGA";
    case ImageFormat::Gif:
      return "GIF";
  }
  return "?";
}

bool decodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits, PixelImage& out,
                 std::string& error) {
  if (bytes.empty()) {
    error = "no image data (0 bytes)";
    return false;
  }
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    error = "too large: " + std::to_string(bytes.size()) + " bytes";
    return false;
  }
  ImageFormat format;
  if (!detectImageFormat(bytes, format)) {
    error = "not an image (not a PNG, JPEG, BMP, TGA or GIF file)";
    return false;
  }
  // Before the header is read: reading it builds the Huffman tables already.
  if (format == ImageFormat::Jpeg && !jpegHuffmanTablesFit(bytes)) {
    error = "damaged or truncated image (a JPEG Huffman table has more than 256 codes)";
    return false;
  }
  // The size from the header, before any pixel memory is taken. PNG's is read here because the
  // decoder refuses large ones with only "unknown image type".
  int64_t headerW = 0, headerH = 0;
  int w = 0, h = 0, channels = 0;
  const int length = static_cast<int>(bytes.size());
  if (format == ImageFormat::Png && bytes.size() >= 24 &&
      std::memcmp(bytes.data() + 12, "IHDR", 4) == 0) {
    headerW = be32(bytes, 16);
    headerH = be32(bytes, 20);
  } else if (stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
    headerW = w;
    headerH = h;
  } else {
    error = std::string("not an image (") + imageFormatName(format) + " header: " + reason() + ")";
    return false;
  }
  if (headerW <= 0 || headerH <= 0 || headerW > limits.maxDimension ||
      headerH > limits.maxDimension || headerW * headerH > limits.maxPixels) {
    error = "too large: " + std::to_string(headerW) + " x " + std::to_string(headerH) +
            " pixels (at most " + std::to_string(limits.maxDimension) + " on a side and " +
            std::to_string(limits.maxPixels) + " pixels)";
    return false;
  }
  const uint64_t needed = minimumBytes(format, bytes, uint64_t(headerW), uint64_t(headerH));
  if (bytes.size() < needed) {
    error = std::string("damaged or truncated image (") + imageFormatName(format) + " of " +
            std::to_string(headerW) + " x " + std::to_string(headerH) + " pixels in " +
            std::to_string(bytes.size()) + " bytes; it needs at least " + std::to_string(needed) +
            ")";
    return false;
  }
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
  if (!pixels) {
    error = std::string("damaged or truncated image (") + reason() + ")";
    return false;
  }
  if (w != headerW || h != headerH) {
    stbi_image_free(pixels);
    error = "damaged or truncated image (decoded " + std::to_string(w) + " x " + std::to_string(h) +
            " pixels, the header says " + std::to_string(headerW) + " x " +
            std::to_string(headerH) + ")";
    return false;
  }
  PixelImage result;
  result.width = w;
  result.height = h;
  result.pixels.resize(static_cast<size_t>(w) * h);
  std::memcpy(result.pixels.data(), pixels, result.pixels.size() * 4);
  stbi_image_free(pixels);
  out = std::move(result);
  return true;
}

}  // namespace eng
