// Feeds arbitrary bytes to the image loader (with and without scaling) and to the renderer's
// picture decoder; the decoder is compiled into the engine, so it is instrumented too.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/log.h"
#include "engine/render/image.h"
#include "engine/services/image_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    eng::Log::setPrintEnabled(false);
    return true;
  }();
  (void)once;
  std::span<const uint8_t> bytes(data, size);
  eng::PixelImage image;
  std::string error;
  if (eng::ImageLoader::decode(bytes, 64, image, error) &&
      image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    __builtin_trap();
  eng::PixelImage direct;
  direct.decode(bytes);
  return 0;
}
