#pragma once
// What a clip decoder hands back: the clip, or an empty pointer and a message saying what is
// wrong with the input (the caller logs it with the file name).
#include <string>

#include "engine/audio/audio_clip.h"

namespace eng {

struct ClipDecodeResult {
  AudioClipPtr clip;
  std::string error;  // empty on success

  bool ok() const { return clip != nullptr; }
};

}  // namespace eng
