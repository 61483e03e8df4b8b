#pragma once
// Decoding of the image formats the engine reads: PNG, JPEG, BMP, TGA and GIF. A format is
// recognised by its signature (TGA, which has none, by a consistent header); everything else is
// refused before any decoding. The header's size must fit the limits and the bytes must be able
// to hold that many pixels, so a tiny file cannot make the decoder fill a huge picture with
// made-up data; the decoded size must match the header.
#include <cstdint>
#include <span>
#include <string>

#include "engine/render/image.h"

namespace eng {

enum class ImageFormat { Png, Jpeg, Bmp, Tga, Gif };

struct ImageLimits {
  int maxDimension = 16384;        // pixels on either side
  int64_t maxPixels = 40'000'000;  // width × height
};

// The format of encoded bytes, from their first bytes; false when it is none of the above.
bool detectImageFormat(std::span<const uint8_t> bytes, ImageFormat& format);
const char* imageFormatName(ImageFormat format);

// Decodes to RGBA8 (rows from the top). On failure returns false, leaves `out` alone and sets
// `error` to a sentence that starts with what is wrong: "not an image (...)", "too large: ...",
// "damaged or truncated image (...)".
bool decodeImage(std::span<const uint8_t> bytes, const ImageLimits& limits, PixelImage& out,
                 std::string& error);

}  // namespace eng
