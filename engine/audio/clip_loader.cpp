/*
 * Reads a whole clip file into memory, lets its first four bytes pick the decoder, and hands back
 * the clip, or an empty pointer with a message that joins the path and the reason.
 */
#include "engine/audio/clip_loader.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "engine/audio/ogg_reader.h"
#include "engine/audio/wav_reader.h"
#include "engine/core/log.h"

namespace eng {
namespace {
std::string baseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // A leading dot is part of the name: "sfx/door.open.wav" gives "door.open", while ".wav" stays
  // ".wav".
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}
}  // namespace

AudioClipPtr readAudioClipFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    error = "cannot open clip '" + path + "'";
    return nullptr;
  }
  // The stream was opened at its end, so this position is the file size; the limit is checked
  // before that much memory is taken.
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxClipFileBytes) {
    error = "clip '" + path + "' is too large or unreadable";
    return nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    error = "cannot read clip '" + path + "'";
    return nullptr;
  }
  ClipDecodeResult result;
  if (bytes.size() >= 4 && bytes[0] == 'O' && bytes[1] == 'g' && bytes[2] == 'g' &&
      bytes[3] == 'S') {
    result = decodeOggVorbis(bytes, baseName(path));
  } else {
    // Whatever lacks the Ogg mark, an empty or very short file included, is left to the WAV
    // decoder to judge.
    result = decodeWav(bytes, baseName(path));
  }
  if (!result.ok()) {
    error = "cannot decode clip '" + path + "': " + result.error;
    return nullptr;
  }
  return result.clip;
}

AudioClipPtr loadAudioClipFile(const std::string& path) {
  std::string error;
  AudioClipPtr clip = readAudioClipFile(path, error);
  if (!clip) Log::error("Audio: " + error);
  return clip;
}

}  // namespace eng
