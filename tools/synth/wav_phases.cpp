// wav_phases: measures named stretches of a WAV file (a sound capture of the game), one line
// per stretch: RMS, dominant frequency, the engine's frequency, brightness and the share of
// the energy in three bands. Listening by numbers, for notes and regression checks.
//
//   wav_phases FILE NAME:START:END [NAME:START:END ...]     (seconds)
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/wav_reader.h"
#include "tools/synth/wav_measure.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: wav_phases FILE NAME:START:END [NAME:START:END ...]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  const eng::ClipDecodeResult wav = eng::decodeWav(bytes, argv[1]);
  if (!wav.ok()) {
    std::fprintf(stderr, "wav_phases: %s\n", wav.error.c_str());
    return 1;
  }
  const auto& s = wav.clip->samples();
  const int channels = wav.clip->channels();
  const int rate = wav.clip->sampleRate();
  // The channels mixed to one.
  std::vector<float> mono(s.size() / channels);
  for (size_t i = 0; i < mono.size(); ++i) {
    float sum = 0;
    for (int c = 0; c < channels; ++c) sum += s[i * channels + c] / 32768.0f;
    mono[i] = sum / channels;
  }
  std::printf("%s: %.2f s, %d Hz, %d channels\n", argv[1], mono.size() / double(rate), rate,
              channels);
  std::printf("%-24s %7s %7s %8s %8s %8s %6s %6s %6s %8s\n", "phase", "from s", "to s", "RMS dB",
              "peak Hz", "eng Hz", "cent", "<300", ">1500", "hi dB");
  int status = 0;
  for (int a = 2; a < argc; ++a) {
    const std::string arg = argv[a];
    const size_t c1 = arg.find(':'), c2 = arg.find(':', c1 + 1);
    if (c1 == std::string::npos || c2 == std::string::npos) {
      std::fprintf(stderr, "wav_phases: '%s' is not NAME:START:END\n", arg.c_str());
      status = 2;
      continue;
    }
    const double t0 = std::stod(arg.substr(c1 + 1, c2 - c1 - 1));
    const double t1 = std::stod(arg.substr(c2 + 1));
    const size_t i0 = std::min(mono.size(), static_cast<size_t>(t0 * rate));
    const size_t i1 = std::min(mono.size(), static_cast<size_t>(t1 * rate));
    if (i1 <= i0) {
      std::fprintf(stderr, "wav_phases: '%s' is outside the recording\n", arg.c_str());
      status = 1;
      continue;
    }
    const synth::StretchMeasure m = synth::measureStretch(mono.data() + i0, i1 - i0, rate);
    std::printf("%-24s %7.2f %7.2f %8.1f %8.0f %8.0f %6.0f %6.2f %6.2f %8.1f\n",
                arg.substr(0, c1).c_str(), t0, t1, m.rmsDb, m.dominantHz, m.dominantLowHz,
                m.centroidHz, m.lowShare, m.highShare, m.highDb);
  }
  return status;
}
