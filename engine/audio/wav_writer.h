#pragma once
// Writes a clip as a canonical 16-bit PCM RIFF/WAVE file (44-byte header). Used by the sound
// synthesiser and the tests; the output is byte-for-byte deterministic.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eng {

std::vector<uint8_t> encodeWav16(const AudioClip& clip);

// Logs and returns false when the file cannot be written.
bool writeWavFile(const std::string& path, const AudioClip& clip);

}  // namespace eng
