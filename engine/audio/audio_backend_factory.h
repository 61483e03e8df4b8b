#pragma once
// Picks the audio backend for a run. Headless runs ask for the null backend; a windowed run
// asks for OpenAL and falls back to the null backend (with a message) when no device opens,
// so the game always has working audio state.
#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace eng {

enum class AudioBackendChoice {
  Null,    // no sound, state only
  OpenAl,  // OpenAL Soft, falling back to Null when the device cannot be opened
};

// `deviceName` picks an OpenAL output device by name; empty means the system's default.
std::unique_ptr<AudioBackend> createAudioBackend(AudioBackendChoice choice,
                                                 const std::string& deviceName = {});

}  // namespace eng
