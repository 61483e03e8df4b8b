// Costs of the preference store on the paths the game hits: the per-frame write of a value
// that did not change, a write that changes a value in memory, and the commit of a batch.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/prefs/allocation_counter.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

namespace {

// Reports heap allocations per iteration since `before`.
void reportAllocations(benchmark::State& state, long long before) {
  // The counter covers the whole process, so `before` has to be read after the setup, and this
  // called right after the loop, when iterations() is final. The result is an average: 5
  // allocations in 1000 iterations show as 0.005.
  state.counters["allocs/iter"] = benchmark::Counter(
      static_cast<double>(allocationCount() - before) / static_cast<double>(state.iterations()));
}

std::string scratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
  // mkdtemp writes the folder's name over the six X characters, so it needs a writable,
  // null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string("/tmp");
}

// A store with the game's usual key set: money, fifteen ownership flags, a few settings.
struct GameStore {
  std::string folder = scratchFolder();
  eng::PreferenceStore store;
  GameStore() {
    eng::Log::setPrintEnabled(false);
    store.open(folder + "/prefs.sqlite");
    store.setFloat("Dinheiro", 15000.0f);
    // Odd numbers are set to 1 and even ones to 0; BM_GarageFrameUnchanged writes the same pattern
    // back.
    for (int i = 1; i <= 15; ++i) store.setFloat("Carro" + std::to_string(i), i % 2);
    for (const char* k : {"VOLUME", "ViewDistance", "ShadowDistance", "Volumen"}) {
      store.setFloat(k, 1.0f);
    }
    store.setString("name", "player");
    // Commits the starting values, so that the benchmarks do not begin with them as pending
    // changes.
    store.save();
  }
  ~GameStore() {
    store.close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

void BM_SetUnchangedFloat(benchmark::State& state) {
  GameStore game;
  const long long before = allocationCount();
  for (auto _ : state) {
    // Has to match the value set in GameStore, or the first write would be a change.
    game.store.setFloat("Dinheiro", 15000.0f);
  }
  reportAllocations(state, before);
  benchmark::DoNotOptimize(game.store.dirtyCount());
}
BENCHMARK(BM_SetUnchangedFloat);

void BM_SetUnchangedString(benchmark::State& state) {
  GameStore game;
  const long long before = allocationCount();
  for (auto _ : state) {
    game.store.setString("name", "player");
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_SetUnchangedString);

// The garage's frame: fifteen ownership flags written back unchanged.
void BM_GarageFrameUnchanged(benchmark::State& state) {
  GameStore game;
  static const char* const keys[] = {"Carro1",  "Carro2",  "Carro3",  "Carro4",  "Carro5",
                                     "Carro6",  "Carro7",  "Carro8",  "Carro9",  "Carro10",
                                     "Carro11", "Carro12", "Carro13", "Carro14", "Carro15"};
  const long long before = allocationCount();
  for (auto _ : state) {
    // Index i holds key number i + 1: i = 0 writes 1 to Carro1 and i = 1 writes 0 to Carro2, as
    // GameStore stored them. The figures are per fifteen writes.
    for (int i = 0; i < 15; ++i) game.store.setFloat(keys[i], static_cast<float>((i + 1) % 2));
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_GarageFrameUnchanged);

void BM_SetChangedFloat(benchmark::State& state) {
  GameStore game;
  float money = 0.0f;
  const long long before = allocationCount();
  for (auto _ : state) {
    game.store.setFloat("Dinheiro", money);
    money += 1.0f;
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_SetChangedFloat);

void BM_Commit20DirtyKeys(benchmark::State& state) {
  GameStore game;
  std::vector<std::string> keys;
  for (int i = 0; i < 20; ++i) keys.push_back("key" + std::to_string(i));
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    // Each round raises every value by 20, so all keys are dirty again for save(): key3 gets 23 in
    // round 1 and 43 in round 2. The timer is stopped meanwhile.
    for (int i = 0; i < 20; ++i) game.store.setInt(keys[i], round * 20 + i);
    state.ResumeTiming();
    game.store.save();
  }
  // Keys still dirty after the last save() mean that it did not go through.
  if (game.store.dirtyCount() != 0) state.SkipWithError("commit failed");
}
BENCHMARK(BM_Commit20DirtyKeys);

void BM_TickNothingDirty(benchmark::State& state) {
  GameStore game;
  double now = 0.0;
  const long long before = allocationCount();
  for (auto _ : state) {
    game.store.tick(now);
    // Sixty iterations make one second of store time, so the once-a-second commit interval passes
    // repeatedly with nothing to write.
    now += 1.0 / 60.0;
  }
  reportAllocations(state, before);
}
BENCHMARK(BM_TickNothingDirty);

}  // namespace
