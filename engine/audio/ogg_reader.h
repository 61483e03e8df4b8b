#pragma once
// Ogg Vorbis decoding into a clip (stb_vorbis). Mono or stereo streams only; a damaged
// stream is refused with a message.
#include <cstdint>
#include <span>
#include <string>

#include "engine/audio/clip_decode_result.h"

namespace eng {

ClipDecodeResult decodeOggVorbis(std::span<const uint8_t> bytes, std::string name);

}  // namespace eng
