// bus_synth: writes every game clip as a WAV file.
//   bus_synth OUTPUT_DIR            all clips
//   bus_synth OUTPUT_DIR NAME...    only the named clips
//   bus_synth --list                the clip names, one per line, with "loop" for loops
//   bus_synth --play NAME...        plays the named clips (all without names) on the default
//                                   sound device, to listen to a recipe
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/audio/openal_audio_backend.h"
#include "engine/audio/wav_writer.h"
#include "tools/synth/clip_recipes.h"

namespace {

int playClips(const std::vector<const synth::ClipRecipe*>& chosen) {
  auto backend = eng::OpenAlAudioBackend::create({});
  if (!backend) {
    std::fprintf(stderr, "bus_synth: no sound device to play on\n");
    return 1;
  }
  eng::AudioSystem audio(std::move(backend));
  const eng::AudioSourceId source = audio.createSource();
  for (const synth::ClipRecipe* r : chosen) {
    const eng::AudioClipPtr clip = synth::renderClip(*r);
    // Loops play three times round so the join can be heard.
    const double seconds = clip->lengthSeconds() * (r->loop ? 3 : 1) + 0.3;
    std::printf("%s (%.2f s%s)\n", r->name, clip->lengthSeconds(), r->loop ? ", loop" : "");
    std::fflush(stdout);
    audio.setClip(source, clip);
    audio.setLoop(source, r->loop);
    audio.play(source);
    for (double t = 0; t < seconds; t += 0.02) {
      audio.update(0.02);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    audio.stop(source);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bus_synth OUTPUT_DIR [NAME...] | --list | --play [NAME...]\n");
    return 2;
  }
  const std::string first = argv[1];
  if (first == "--list") {
    for (const synth::ClipRecipe& r : synth::clipRecipes()) {
      std::printf("%s%s\n", r.name, r.loop ? " loop" : "");
    }
    return 0;
  }
  const bool play = first == "--play";
  std::vector<const synth::ClipRecipe*> chosen;
  for (int i = 2; i < argc; ++i) {
    const synth::ClipRecipe* r = synth::findRecipe(argv[i]);
    if (r == nullptr) {
      std::fprintf(stderr, "bus_synth: no clip named '%s' (see --list)\n", argv[i]);
      return 2;
    }
    chosen.push_back(r);
  }
  if (chosen.empty()) {
    for (const synth::ClipRecipe& r : synth::clipRecipes()) chosen.push_back(&r);
  }
  if (play) return playClips(chosen);
  std::error_code ec;
  std::filesystem::create_directories(first, ec);
  if (ec) {
    std::fprintf(stderr, "bus_synth: cannot create '%s': %s\n", first.c_str(),
                 ec.message().c_str());
    return 1;
  }
  size_t bytes = 0;
  double seconds = 0;
  for (const synth::ClipRecipe* r : chosen) {
    const eng::AudioClipPtr clip = synth::renderClip(*r);
    const std::string path = first + "/" + r->name + ".wav";
    if (!eng::writeWavFile(path, *clip)) return 1;
    bytes += 44 + clip->samples().size() * 2;
    seconds += clip->lengthSeconds();
  }
  std::printf("bus_synth: wrote %zu clips (%.1f s, %.2f MB) to %s\n", chosen.size(), seconds,
              bytes / 1.0e6, first.c_str());
  return 0;
}
