#pragma once
// Image files and downloaded bytes into pictures and textures (PNG, JPEG, BMP, TGA, GIF; see
// render/image_decoder.h), scaled down to fit a maximum size on the longer side. Anything that
// is not an image, is damaged or truncated, or is too large to be a sensible texture is refused
// with a message saying which and why; the picture or texture passed in is then left as it was.
#include <cstdint>
#include <span>
#include <string>

#include "engine/render/image.h"

namespace eng {

class Texture;

class ImageLoader {
 public:
  static constexpr std::size_t kMaxFileBytes = 64u << 20;  // bytes of an encoded image
  static constexpr int kMaxDimension = 16384;              // pixels on either side
  static constexpr int64_t kMaxPixels = 40'000'000;        // width × height before scaling

  // Decodes into `out` (rows from the top). `maxSize` > 0 scales the picture down, keeping
  // its proportions, until its longer side is at most `maxSize`; 0 keeps the size.
  // On failure returns false, leaves `out` alone and sets `error`.
  static bool decode(std::span<const uint8_t> bytes, int maxSize, PixelImage& out,
                     std::string& error);
  static bool loadFile(const std::string& path, int maxSize, PixelImage& out, std::string& error);

  // Loads a file into a texture (its size becomes the picture's). Failures are logged as
  // "Image '<path>': <reason>" and leave the texture unchanged.
  static bool loadIntoTexture(Texture& texture, const std::string& path, int maxSize,
                              bool mipmaps = true);
  static bool loadIntoTexture(Texture& texture, std::span<const uint8_t> bytes,
                              const std::string& sourceName, int maxSize, bool mipmaps = true);
};

}  // namespace eng
