#pragma once
// RIFF/WAVE decoding into a clip. Accepts PCM 8-bit (unsigned) and 16-bit, and 32-bit float,
// mono or stereo, in a plain or an extensible format chunk; everything becomes 16-bit PCM.
// Chunks are walked with bounds checks against the buffer: a truncated or inconsistent file
// is refused with a message, never read past its end.
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/clip_decode_result.h"

namespace eng {

ClipDecodeResult decodeWav(std::span<const uint8_t> bytes, std::string name);

}  // namespace eng
