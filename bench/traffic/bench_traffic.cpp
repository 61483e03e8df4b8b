// AI traffic throughput on the town CENA1: 20, 50, 100 and 200 AI vehicles following their
// paths with five sensor rays each, plus the player's parked bus and every signal. One
// iteration is one headless frame of 1/60 s; "per_sim_s" is the wall time per simulated
// second. Spawners are switched off: the vehicles are put straight onto the paths.
#include <benchmark/benchmark.h>

#include "bench/traffic/traffic_town.h"
#include "engine/core/log.h"

namespace {

void BM_TownTraffic(benchmark::State& state) {
  eng::Log::setPrintLevel(eng::LogLevel::Error);
  traffictown::TrafficTown town;
  if (!town.load("CENA1", 1)) {
    state.SkipWithError("CENA1 did not load");
    return;
  }
  const int placed = town.placeVehicles(static_cast<int>(state.range(0)));
  for (int i = 0; i < 120; ++i) town.frame();  // settle on the wheels and pull away
  for (auto _ : state) town.frame();
  state.counters["vehicles"] = placed;
  state.counters["per_sim_s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * traffictown::TrafficTown::kFrameTime,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TownTraffic)->Arg(20)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
