#pragma once
// Loads a clip file, WAV or Ogg Vorbis, recognised by its first bytes. Failures are logged
// with the path and the reason, and give an empty pointer.
#include <string>

#include "engine/audio/audio_clip.h"

namespace eng {

// Files larger than this are refused before reading (no game clip comes near it).
inline constexpr size_t kMaxClipFileBytes = 64u * 1024u * 1024u;

AudioClipPtr loadAudioClipFile(const std::string& path);
// The same without logging: on failure `error` says why (for the resource loader, which
// reports failures itself).
AudioClipPtr readAudioClipFile(const std::string& path, std::string& error);

}  // namespace eng
