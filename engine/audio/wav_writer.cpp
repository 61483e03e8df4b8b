/*
 * Builds the whole WAV image in memory, then writes it to disk in a single call. The small put
 * helpers append numbers low byte first and four-character tags, so the output does not depend on
 * the host's byte order. Encoding is finished before the file is opened.
 */
#include "engine/audio/wav_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

namespace eng {
namespace {
void putU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}
void putU32(std::vector<uint8_t>& out, uint32_t v) {
  putU16(out, v & 0xFFFF);
  putU16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
}  // namespace

std::vector<uint8_t> encodeWav16(const AudioClip& clip) {
  // An invalid clip still gets a well-formed header, as mono at 22050 Hz.
  const int channels = clip.isValid() ? clip.channels() : 1;
  const uint32_t rate = clip.isValid() ? static_cast<uint32_t>(clip.sampleRate()) : 22050u;
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples().size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 + dataBytes - 8.
  putU32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  putU32(out, 16);
  putU16(out, 1);  // PCM
  putU16(out, static_cast<uint32_t>(channels));
  putU32(out, rate);
  // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400.
  putU32(out, rate * 2 * channels);
  putU16(out, static_cast<uint32_t>(2 * channels));
  putU16(out, 16);
  putTag(out, "data");
  putU32(out, dataBytes);
  for (int16_t s : clip.samples()) putU16(out, static_cast<uint16_t>(s));
  return out;
}

bool writeWavFile(const std::string& path, const AudioClip& clip) {
  const std::vector<uint8_t> bytes = encodeWav16(clip);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    Log::error("Audio: cannot write WAV file '" + path + "': " + std::strerror(errno));
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes buffered bytes, so a write error may show only here; the file is closed even
  // after a short write.
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) {
    Log::error("Audio: writing WAV file '" + path + "' failed");
    return false;
  }
  return true;
}

}  // namespace eng
