#pragma once
namespace eng {
// Registers the audio components and the "AudioClip" resource loader (WAV and Ogg Vorbis
// files under the asset root, e.g. "sounds/horn.wav"; the extension may be left out).
void registerAudioTypes();
}  // namespace eng
