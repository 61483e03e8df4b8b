/*
 * Makes the audio component types known to ComponentRegistry and gives Resources a loader that
 * turns an asset path into a decoded clip.
 */
#include "engine/audio/register_audio.h"

#include <filesystem>

#include "engine/audio/audio_distortion_filter.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_low_pass_filter.h"
#include "engine/audio/audio_reverb_zone.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/clip_loader.h"
#include "engine/core/resources.h"
#include "engine/core/type_info.h"

namespace eng {

void registerAudioTypes() {
  ComponentRegistry::add<AudioSource>();
  ComponentRegistry::add<AudioListener>();
  ComponentRegistry::add<AudioLowPassFilter>();
  ComponentRegistry::add<AudioDistortionFilter>();
  ComponentRegistry::add<AudioReverbZone>();
  Resources::registerLoader(
      AudioClip::kAssetKind,
      [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
        std::string file = Resources::filePath(path);
        if (!std::filesystem::exists(file)) {
          // Tried only when the path as given does not exist. For "sounds/horn", horn.wav wins
          // over horn.ogg when both are there; with neither, the bare path goes on to
          // readAudioClipFile unchanged.
          for (const char* ext : {".wav", ".ogg"}) {
            if (std::filesystem::exists(file + ext)) {
              file += ext;
              break;
            }
          }
        }
        AudioClipPtr clip = readAudioClipFile(file, error);
        // Resources hands out mutable pointers; clips are never modified after loading.
        return std::const_pointer_cast<AudioClip>(clip);
      });
}

}  // namespace eng
