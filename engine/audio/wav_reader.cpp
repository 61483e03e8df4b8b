/*
 * Decodes a WAV file held in memory into a clip of 16-bit samples. decodeWav first walks the
 * chunks to find the format and the sample data, then checks the format fields, and only then
 * converts, so the conversion loop can rely on a known sample size and channel count. Each
 * rejected input returns through fail, with a null clip and a message.
 */
#include "engine/audio/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace eng {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Assembled byte by byte, so the value is read as little-endian on any host and p needs no
// alignment: 0x44 0xAC gives 0xAC44, or 44100.
uint16_t readU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

ClipDecodeResult fail(std::string message) {
  return {nullptr, std::move(message)};
}

int16_t floatToPcm16(float v) {
  if (!(v == v)) return 0;  // NaN becomes silence
  // Clamping comes first so that the product fits int16_t: 1.5 gives 32767 and -1 gives -32767, so
  // -32768 is never produced.
  const float scaled = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
  return static_cast<int16_t>(std::lround(scaled));
}

}  // namespace

ClipDecodeResult decodeWav(std::span<const uint8_t> bytes, std::string name) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    return fail("not a RIFF/WAVE file");
  }
  const uint8_t* fmt = nullptr;
  size_t fmtSize = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t offset = 12;
  // Walk the chunks; the RIFF size field is not trusted, the buffer length is.
  while (offset + 8 <= bytes.size()) {
    const uint8_t* header = bytes.data() + offset;
    const uint32_t chunkSize = readU32(header + 4);
    const size_t bodyOffset = offset + 8;
    // The loop condition keeps bodyOffset within the buffer, so this subtraction cannot wrap,
    // whereas bodyOffset + chunkSize could where size_t is 32 bits.
    if (chunkSize > bytes.size() - bodyOffset) {
      return fail("chunk '" + std::string(reinterpret_cast<const char*>(header), 4) +
                  "' runs past the end of the file (" + std::to_string(chunkSize) +
                  " bytes declared, " + std::to_string(bytes.size() - bodyOffset) + " present)");
    }
    // The first chunk of each kind counts and later duplicates are skipped. The two may come in
    // either order, since nothing is interpreted until the walk ends.
    if (std::memcmp(header, "fmt ", 4) == 0 && fmt == nullptr) {
      fmt = bytes.data() + bodyOffset;
      fmtSize = chunkSize;
    } else if (std::memcmp(header, "data", 4) == 0 && data == nullptr) {
      data = bytes.data() + bodyOffset;
      dataSize = chunkSize;
    }
    // Chunks are padded to an even length; a missing final pad byte is tolerated.
    offset = bodyOffset + chunkSize + (chunkSize & 1u);
  }
  if (fmt == nullptr) return fail("no 'fmt ' chunk");
  if (data == nullptr) return fail("no 'data' chunk");
  // 16 bytes cover the fields read below, the last being the two bytes at offset 14.
  if (fmtSize < 16) return fail("'fmt ' chunk too short (" + std::to_string(fmtSize) + " bytes)");

  uint16_t formatTag = readU16(fmt);
  const uint16_t channels = readU16(fmt + 2);
  const uint32_t sampleRate = readU32(fmt + 4);
  const uint16_t blockAlign = readU16(fmt + 12);
  const uint16_t bitsPerSample = readU16(fmt + 14);
  if (formatTag == kFormatExtensible) {
    // cbSize(2) validBits(2) channelMask(4) subFormat GUID(16): the GUID starts with the tag.
    if (fmtSize < 40) return fail("extensible 'fmt ' chunk too short");
    formatTag = readU16(fmt + 24);
  }
  if (formatTag != kFormatPcm && formatTag != kFormatFloat) {
    return fail("unsupported format tag " + std::to_string(formatTag) +
                " (only PCM and 32-bit float)");
  }
  if (channels != 1 && channels != 2) {
    return fail("unsupported channel count " + std::to_string(channels) + " (mono or stereo)");
  }
  if (sampleRate == 0 || sampleRate > 384000) {
    return fail("invalid sample rate " + std::to_string(sampleRate));
  }
  const bool bitsOk =
      formatTag == kFormatPcm ? (bitsPerSample == 8 || bitsPerSample == 16) : bitsPerSample == 32;
  if (!bitsOk) return fail("unsupported bits per sample " + std::to_string(bitsPerSample));
  const size_t bytesPerSample = bitsPerSample / 8;
  // Besides catching inconsistent headers, this rules out a blockAlign of 0 before the division
  // below. 16-bit stereo must give 4.
  if (blockAlign != bytesPerSample * channels) {
    return fail("block align " + std::to_string(blockAlign) + " does not match " +
                std::to_string(channels) + " channel(s) of " + std::to_string(bitsPerSample) +
                " bits");
  }
  // A trailing partial frame is dropped (whole frames only).
  const size_t frames = dataSize / blockAlign;
  // Ten data bytes of 16-bit stereo make 2 frames and 4 samples. An empty data chunk makes none
  // and is not an error.
  const size_t count = frames * channels;
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = data + i * bytesPerSample;
    if (formatTag == kFormatFloat) {
      float v;
      std::memcpy(&v, p, sizeof v);
      samples[i] = floatToPcm16(v);
    } else if (bitsPerSample == 8) {
      // 8-bit samples are unsigned with silence at 128, so 0 maps to -32768, 128 to 0 and 255 to
      // 32512.
      samples[i] = static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
    } else {
      samples[i] = static_cast<int16_t>(readU16(p));
    }
  }
  return {std::make_shared<const AudioClip>(std::move(name), static_cast<int>(sampleRate),
                                            static_cast<int>(channels), std::move(samples)),
          {}};
}

}  // namespace eng
