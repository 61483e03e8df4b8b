// Audio costs: the per-frame update of the audio system (a city's worth of vehicle sources),
// OpenAL Soft mixing those voices, clip decoding, and the synthesiser.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/openal_audio_backend.h"
#include "engine/audio/wav_reader.h"
#include "engine/audio/wav_writer.h"
#include "engine/core/log.h"
#include "tools/synth/clip_recipes.h"

namespace {

eng::AudioClipPtr engineClip() {
  static const eng::AudioClipPtr clip = synth::renderClip(*synth::findRecipe("engine_loop"));
  return clip;
}

// `vehicles` vehicles with 12 positional sources each, a quarter of them sounding, driving
// in a circle around the listener; pitch and volume written every frame as the game does.
void populate(eng::AudioSystem& audio, int vehicles, std::vector<eng::AudioSourceId>& ids) {
  for (int v = 0; v < vehicles; ++v) {
    for (int k = 0; k < 12; ++k) {
      const eng::AudioSourceId id = audio.createSource();
      audio.setClip(id, engineClip());
      audio.setLoop(id, true);
      audio.setSpatialBlend(id, 1);
      audio.setMinDistance(id, 10);
      if (k % 4 == 0) audio.play(id);
      ids.push_back(id);
    }
  }
}

void frame(eng::AudioSystem& audio, const std::vector<eng::AudioSourceId>& ids, int n) {
  const float t = n * 0.016f;
  for (size_t i = 0; i < ids.size(); ++i) {
    const float a = t * 0.3f + static_cast<float>(i / 12) * 0.7f;
    audio.setPosition(ids[i], eng::Vec3(std::cos(a) * 40, 0, std::sin(a) * 40));
    audio.setVelocity(ids[i], eng::Vec3(-std::sin(a) * 12, 0, std::cos(a) * 12));
    audio.setPitch(ids[i], 1.0f + 0.5f * std::sin(t + i));
    audio.setVolume(ids[i], 0.8f);
  }
  audio.update(0.016);
}

void BM_AudioSystemFrameNull(benchmark::State& state) {
  eng::AudioSystem audio(std::make_unique<eng::NullAudioBackend>());
  std::vector<eng::AudioSourceId> ids;
  populate(audio, static_cast<int>(state.range(0)), ids);
  int n = 0;
  for (auto _ : state) frame(audio, ids, n++);
  state.counters["sources"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_AudioSystemFrameNull)->Arg(10)->Arg(40);

// The same frame on OpenAL Soft (loopback), plus mixing one frame's worth of output.
void BM_AudioSystemFrameOpenAl(benchmark::State& state) {
  eng::LogCapture quiet;
  eng::OpenAlAudioBackend::Options options;
  options.loopback = true;
  auto backend = eng::OpenAlAudioBackend::create(options);
  if (!backend) {
    state.SkipWithError("OpenAL loopback not available");
    return;
  }
  eng::OpenAlAudioBackend* al = backend.get();
  eng::AudioSystem audio(std::move(backend));
  std::vector<eng::AudioSourceId> ids;
  populate(audio, static_cast<int>(state.range(0)), ids);
  std::vector<float> out(706 * 2);  // 16 ms at 44.1 kHz
  int n = 0;
  for (auto _ : state) {
    frame(audio, ids, n++);
    al->renderLoopback(out.data(), 706);
  }
  state.counters["voices"] = static_cast<double>(al->voiceCount());
}
BENCHMARK(BM_AudioSystemFrameOpenAl)->Arg(10)->Arg(40);

void BM_DecodeWav(benchmark::State& state) {
  const std::vector<uint8_t> bytes = eng::encodeWav16(*engineClip());
  for (auto _ : state) benchmark::DoNotOptimize(eng::decodeWav(bytes, "engine_loop"));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeWav);

void BM_SynthesiseAllClips(benchmark::State& state) {
  for (auto _ : state) {
    for (const synth::ClipRecipe& r : synth::clipRecipes()) {
      benchmark::DoNotOptimize(synth::renderClip(r));
    }
  }
}
BENCHMARK(BM_SynthesiseAllClips)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
