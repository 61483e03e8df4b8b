#include "engine/services/image_loader.h"

#include <stb_image.h>
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace eng {
namespace {

// stb's failure text, or a plain one when it has none.
std::string reason() {
  const char* r = stbi_failure_reason();
  return r ? std::string(r) : std::string("unknown reason");
}

// Width and height from a PNG header. stb_image refuses very large PNGs already while reading
// the header and then only says "unknown image type"; reading the size ourselves lets the
// message say what is wrong.
bool pngSize(std::span<const uint8_t> b, int64_t& w, int64_t& h) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0 ||
      std::memcmp(b.data() + 12, "IHDR", 4) != 0) {
    return false;
  }
  auto be32 = [&](std::size_t at) {
    return (int64_t(b[at]) << 24) | (int64_t(b[at + 1]) << 16) | (int64_t(b[at + 2]) << 8) |
           int64_t(b[at + 3]);
  };
  w = be32(16);
  h = be32(20);
  return true;
}

std::string tooLarge(int64_t w, int64_t h) {
  return "too large: " + std::to_string(w) + " x " + std::to_string(h) + " pixels (at most " +
         std::to_string(ImageLoader::kMaxDimension) + " on a side and " +
         std::to_string(ImageLoader::kMaxPixels) + " pixels)";
}

bool withinLimits(int64_t w, int64_t h) {
  return w > 0 && h > 0 && w <= ImageLoader::kMaxDimension && h <= ImageLoader::kMaxDimension &&
         w * h <= ImageLoader::kMaxPixels;
}

}  // namespace

bool ImageLoader::decode(std::span<const uint8_t> bytes, int maxSize, PixelImage& out,
                         std::string& error) {
  if (bytes.empty()) {
    error = "no image data (0 bytes)";
    return false;
  }
  if (bytes.size() > kMaxFileBytes) {
    error = "too large: " + std::to_string(bytes.size()) + " bytes (the limit is " +
            std::to_string(kMaxFileBytes) + ")";
    return false;
  }
  int64_t headerW = 0, headerH = 0;
  if (pngSize(bytes, headerW, headerH) && !withinLimits(headerW, headerH)) {
    error = tooLarge(headerW, headerH);
    return false;
  }
  int w = 0, h = 0, channels = 0;
  const int length = static_cast<int>(bytes.size());
  // The header alone first: a huge picture is refused before any pixel memory is taken.
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
    error = "not an image (" + reason() + ")";
    return false;
  }
  if (!withinLimits(w, h)) {
    error = tooLarge(w, h);
    return false;
  }
  stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
  if (!pixels) {
    error = "damaged or truncated image (" + reason() + ")";
    return false;
  }
  int outW = w, outH = h;
  if (maxSize > 0 && (w > maxSize || h > maxSize)) {
    double scale = double(maxSize) / double(std::max(w, h));
    outW = std::clamp(static_cast<int>(std::lround(w * scale)), 1, maxSize);
    outH = std::clamp(static_cast<int>(std::lround(h * scale)), 1, maxSize);
  }
  PixelImage result;
  result.width = outW;
  result.height = outH;
  result.pixels.resize(static_cast<std::size_t>(outW) * outH);
  if (outW == w && outH == h) {
    std::memcpy(result.pixels.data(), pixels, result.pixels.size() * 4);
  } else {
    // Colour in sRGB, alpha (channel 3) weighted, so edges do not darken when shrinking.
    int ok = stbir_resize_uint8_srgb(pixels, w, h, 0,
                                     reinterpret_cast<unsigned char*>(result.pixels.data()), outW,
                                     outH, 0, 4, 3, 0);
    if (!ok) {
      stbi_image_free(pixels);
      error = "could not be scaled to " + std::to_string(outW) + " x " + std::to_string(outH);
      return false;
    }
  }
  stbi_image_free(pixels);
  out = std::move(result);
  return true;
}

bool ImageLoader::loadFile(const std::string& path, int maxSize, PixelImage& out,
                           std::string& error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot be opened";
    return false;
  }
  std::streamoff size = in.tellg();
  if (size < 0) {
    error = "cannot be read";
    return false;
  }
  if (static_cast<uint64_t>(size) > kMaxFileBytes) {
    error = "too large: " + std::to_string(size) + " bytes (the limit is " +
            std::to_string(kMaxFileBytes) + ")";
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot be read";
    return false;
  }
  return decode(bytes, maxSize, out, error);
}

namespace {
bool apply(Texture& texture, const PixelImage& image, bool mipmaps) {
  if (texture.isRenderTarget()) return false;
  texture.setFromImage(image);
  texture.setMipmaps(mipmaps);
  texture.apply();
  return true;
}
}  // namespace

bool ImageLoader::loadIntoTexture(Texture& texture, const std::string& path, int maxSize,
                                  bool mipmaps) {
  PixelImage image;
  std::string error;
  if (texture.isRenderTarget()) error = "cannot be loaded into a render target";
  if (error.empty() && loadFile(path, maxSize, image, error) && apply(texture, image, mipmaps))
    return true;
  Log::warning("Image '" + path + "': " + error);
  return false;
}

bool ImageLoader::loadIntoTexture(Texture& texture, std::span<const uint8_t> bytes,
                                  const std::string& sourceName, int maxSize, bool mipmaps) {
  PixelImage image;
  std::string error;
  if (texture.isRenderTarget()) error = "cannot be loaded into a render target";
  if (error.empty() && decode(bytes, maxSize, image, error) && apply(texture, image, mipmaps))
    return true;
  Log::warning("Image '" + sourceName + "': " + error);
  return false;
}

}  // namespace eng
