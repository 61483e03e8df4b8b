// Route searches on road-like graphs of 100, 1 000 and 10 000 waypoints: the GPS's search
// beside the plain reference transcription, on the same start/destination pairs (about one in
// six unreachable). The nearest-waypoint look-up beside a linear scan.
#include <benchmark/benchmark.h>

#include <random>

#include "game/navigation/nearest_waypoint.h"
#include "game/navigation/route_search.h"
#include "tests/navigation/grid_graphs.h"
#include "tests/navigation/route_reference.h"

namespace {

using game::test::gridRoadGraph;
using game::test::ReferenceRouteSearch;

// Both route benchmarks call this with the same size, and the fixed seed then gives them the same
// 64 pairs. Indices run from 0 to size - 1, so the graph needs at least that many waypoints; start
// and destination may coincide.
std::vector<std::pair<int, int>> pairsFor(int size) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> pick(0, size - 1);
  std::vector<std::pair<int, int>> pairs(64);
  for (auto& p : pairs) p = {pick(rng), pick(rng)};
  return pairs;
}

void BM_RouteSearch(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const auto points = gridRoadGraph(size, 7);
  // Declared before the search, which gets a pointer to it, so it is destroyed after the search.
  const game::nav::WaypointGraph graph(points);
  game::nav::RouteSearch search(&graph);
  const auto pairs = pairsFor(size);
  std::vector<int> route;
  size_t k = 0;
  for (auto _ : state) {
    // The pairs are taken in turn and start over after 64: in 100 iterations pairs 0 to 35 run
    // twice and the rest once.
    const auto& [s, d] = pairs[k++ % pairs.size()];
    benchmark::DoNotOptimize(search.find(s, d, route));
  }
  state.SetLabel("per search");
}
BENCHMARK(BM_RouteSearch)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_RouteSearchReference(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const auto points = gridRoadGraph(size, 7);
  ReferenceRouteSearch reference(points);
  const auto pairs = pairsFor(size);
  size_t k = 0;
  for (auto _ : state) {
    const auto& [s, d] = pairs[k++ % pairs.size()];
    benchmark::DoNotOptimize(reference.FindRoute(s, d));
  }
  state.SetLabel("per search");
}
BENCHMARK(BM_RouteSearchReference)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The guidance's worst case: the same unreachable destination searched again and again (every
// 0.1 s while the player drives), from a start that reaches most of the graph.
std::pair<int, int> unreachablePair(const std::vector<game::nav::WaypointGraph::Waypoint>& points) {
  // The reference decides what is unreachable: an empty route. The start is the middle index and
  // destinations are tried from the last one down, so with 1000 points it asks for 500 to 999,
  // then 500 to 998. When none comes back empty, {0, 0} makes the benchmark search from waypoint 0
  // to itself.
  ReferenceRouteSearch reference(points);
  const int n = static_cast<int>(points.size());
  for (int d = n - 1; d >= 0; --d)
    if (reference.FindRoute(n / 2, d).empty()) return {n / 2, d};
  return {0, 0};
}

void BM_UnreachableRepeated(benchmark::State& state) {
  const auto points = gridRoadGraph(static_cast<int>(state.range(0)), 7);
  const game::nav::WaypointGraph graph(points);
  game::nav::RouteSearch search(&graph);
  const auto [s, d] = unreachablePair(points);
  std::vector<int> route;
  for (auto _ : state) benchmark::DoNotOptimize(search.find(s, d, route));
}
BENCHMARK(BM_UnreachableRepeated)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_UnreachableRepeatedReference(benchmark::State& state) {
  const auto points = gridRoadGraph(static_cast<int>(state.range(0)), 7);
  ReferenceRouteSearch reference(points);
  const auto [s, d] = unreachablePair(points);
  for (auto _ : state) benchmark::DoNotOptimize(reference.FindRoute(s, d));
}
// Reported in milliseconds, while BM_UnreachableRepeated uses microseconds: 2 ms here compares
// with 2000 there.
BENCHMARK(BM_UnreachableRepeatedReference)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_NearestWaypoint(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const game::nav::WaypointGraph graph(gridRoadGraph(size, 7));
  game::nav::NearestWaypoint nearest;
  // Built ahead of the loop, so its cost stays out of the look-up figure.
  nearest.build(graph);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> place(0.0f, 6000.0f);
  // The two random draws are timed along with each look-up, here and in the scan.
  for (auto _ : state) benchmark::DoNotOptimize(nearest.find({place(rng), 0, place(rng)}));
}
BENCHMARK(BM_NearestWaypoint)->Arg(1000)->Arg(10000);

void BM_NearestWaypointScan(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  ReferenceRouteSearch reference(gridRoadGraph(size, 7));
  // Same seed and range as in BM_NearestWaypoint, so both look up the same sequence of points.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> place(0.0f, 6000.0f);
  for (auto _ : state)
    benchmark::DoNotOptimize(reference.FindNearestPoint({place(rng), 0, place(rng)}));
}
BENCHMARK(BM_NearestWaypointScan)->Arg(1000)->Arg(10000);

}  // namespace
