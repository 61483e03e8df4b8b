/*
 * Decodes a complete Ogg Vorbis stream held in memory to 16-bit samples with stb_vorbis, then
 * checks channel count and rate before building the clip.
 */
#include "engine/audio/ogg_reader.h"

#include <climits>
#include <cstdlib>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace eng {

ClipDecodeResult decodeOggVorbis(std::span<const uint8_t> bytes, std::string name) {
  if (bytes.size() < 4 || bytes[0] != 'O' || bytes[1] != 'g' || bytes[2] != 'g' ||
      bytes[3] != 'S') {
    return {nullptr, "not an Ogg stream"};
  }
  // stb_vorbis takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) return {nullptr, "Ogg stream too large"};
  int channels = 0;
  int rate = 0;
  // stb_vorbis allocates this block with malloc and the caller owns it; each return after the
  // decode call frees it first.
  short* output = nullptr;
  const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()),
                                              &channels, &rate, &output);
  if (frames < 0 || output == nullptr) {
    std::free(output);
    return {nullptr, "damaged or unsupported Ogg Vorbis stream"};
  }
  if (channels != 1 && channels != 2) {
    std::free(output);
    return {nullptr, "unsupported channel count " + std::to_string(channels) + " (mono or stereo)"};
  }
  if (rate <= 0) {
    std::free(output);
    return {nullptr, "invalid sample rate " + std::to_string(rate)};
  }
  // A frame holds one sample per channel: 1000 stereo frames are 2000 interleaved values.
  std::vector<int16_t> samples(output, output + static_cast<size_t>(frames) * channels);
  std::free(output);
  return {std::make_shared<const AudioClip>(std::move(name), rate, channels, std::move(samples)),
          {}};
}

}  // namespace eng
