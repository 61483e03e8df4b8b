/*
 * Chooses between a device-backed and a silent backend at run time. An OpenAL backend that cannot
 * be created yields a null pointer, which falls through to the silent one, so the caller gets a
 * backend either way.
 */
#include "engine/audio/audio_backend_factory.h"

#include "engine/audio/null_audio_backend.h"
#include "engine/audio/openal_audio_backend.h"
#include "engine/core/log.h"

namespace eng {

std::unique_ptr<AudioBackend> createAudioBackend(AudioBackendChoice choice,
                                                 const std::string& deviceName) {
  if (choice == AudioBackendChoice::OpenAl) {
    if (auto backend = OpenAlAudioBackend::create({.deviceName = deviceName})) {
      Log::info("Audio: OpenAL device '" + backend->deviceName() + "' at " +
                std::to_string(backend->sampleRate()) + " Hz");
      return backend;
    }
    Log::warning("Audio: continuing without sound (null audio backend)");
  }
  return std::make_unique<NullAudioBackend>();
}

}  // namespace eng
