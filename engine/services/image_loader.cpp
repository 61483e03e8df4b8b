/*
 * Turns encoded image bytes into a PixelImage, shrinks it on request and can upload it to a
 * Texture. loadFile() reads a file and passes its bytes to decode(); both loadIntoTexture()
 * overloads go through one of these and then apply(). Pictures are built in local variables and
 * handed over only after the last step that can fail, which is what keeps the caller's data intact
 * on an error.
 */
#include "engine/services/image_loader.h"

#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/image_decoder.h"
#include "engine/render/texture.h"

namespace eng {

// The byte limit is checked before decoding, and the dimension limits go to the decoder itself.
bool ImageLoader::decode(std::span<const uint8_t> bytes, int maxSize, PixelImage& out,
                         std::string& error) {
  if (bytes.size() > kMaxFileBytes) {
    error = "too large: " + std::to_string(bytes.size()) + " bytes (the limit is " +
            std::to_string(kMaxFileBytes) + ")";
    return false;
  }
  PixelImage decoded;
  if (!decodeImage(bytes, ImageLimits{kMaxDimension, kMaxPixels}, decoded, error)) return false;
  const int w = decoded.width, h = decoded.height;
  int outW = w, outH = h;
  if (maxSize > 0 && (w > maxSize || h > maxSize)) {
    // A 4000 x 3000 picture with maxSize 1024 gets scale 0.256 and becomes 1024 x 768. The lower
    // clamp matters for thin pictures: 10000 x 2 at maxSize 1000 would round to a height of 0 and
    // is kept at 1. Smaller pictures are not enlarged.
    double scale = double(maxSize) / double(std::max(w, h));
    outW = std::clamp(static_cast<int>(std::lround(w * scale)), 1, maxSize);
    outH = std::clamp(static_cast<int>(std::lround(h * scale)), 1, maxSize);
  }
  if (outW == w && outH == h) {
    out = std::move(decoded);
    return true;
  }
  PixelImage result;
  result.width = outW;
  result.height = outH;
  // The resize writes straight into this buffer, so it needs its full size first. The 0 strides in
  // the call mean rows without padding.
  result.pixels.resize(static_cast<std::size_t>(outW) * outH);
  // Colour in sRGB, alpha (channel 3) weighted, so edges do not darken when shrinking.
  int ok = stbir_resize_uint8_srgb(reinterpret_cast<const unsigned char*>(decoded.pixels.data()), w,
                                   h, 0, reinterpret_cast<unsigned char*>(result.pixels.data()),
                                   outW, outH, 0, 4, 3, 0);
  if (!ok) {
    error = "could not be scaled to " + std::to_string(outW) + " x " + std::to_string(outH);
    return false;
  }
  out = std::move(result);
  return true;
}

bool ImageLoader::loadFile(const std::string& path, int maxSize, PixelImage& out,
                           std::string& error) {
  // Opened at the end, so tellg() gives the file size; seekg(0) goes back before reading.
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
  // Checked before the buffer is allocated. decode() repeats the check because it can also be
  // called directly with bytes.
  if (static_cast<uint64_t>(size) > kMaxFileBytes) {
    error = "too large: " + std::to_string(size) + " bytes (the limit is " +
            std::to_string(kMaxFileBytes) + ")";
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  in.seekg(0);
  // An empty file skips the read and leaves the verdict to decode(); a file that yields fewer
  // bytes than measured fails here.
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot be read";
    return false;
  }
  return decode(bytes, maxSize, out, error);
}

namespace {
// Both callers set their error for a render target before getting here, so the false result
// carries no message.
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
  // The steps short-circuit: a render target is refused before the file is even opened, and the
  // texture is touched only after decoding succeeded.
  if (error.empty() && loadFile(path, maxSize, image, error) && apply(texture, image, mipmaps))
    return true;
  Log::warning("Image '" + path + "': " + error);
  return false;
}

// Same order as the file overload; sourceName is used only in the log message.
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
