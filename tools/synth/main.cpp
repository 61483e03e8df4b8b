// bus_synth: writes every game clip as a WAV file.
//   bus_synth OUTPUT_DIR            all clips
//   bus_synth OUTPUT_DIR NAME...    only the named clips
//   bus_synth --list                the clip names, one per line, with "loop" for loops
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/wav_writer.h"
#include "tools/synth/clip_recipes.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bus_synth OUTPUT_DIR [NAME...] | --list\n");
    return 2;
  }
  const std::string first = argv[1];
  if (first == "--list") {
    for (const synth::ClipRecipe& r : synth::clipRecipes()) {
      std::printf("%s%s\n", r.name, r.loop ? " loop" : "");
    }
    return 0;
  }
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
