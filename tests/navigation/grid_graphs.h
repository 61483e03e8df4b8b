#pragma once
// Road-like waypoint graphs for the route-search tests and benchmarks: a jittered grid of
// junctions on integer coordinates, most streets two-way, some one-way, some missing, a few
// one-way dead ends (destinations that cannot be left) and an island that cannot be reached.
#include <cstdint>
#include <random>
#include <vector>

#include "game/navigation/waypoint_graph.h"

namespace game::test {

// `jitter` moves junctions off the exact grid; without it many routes tie, which exercises the
// tie order.
inline std::vector<nav::WaypointGraph::Waypoint> gridRoadGraph(int waypoints, uint32_t seed,
                                                               bool jitter = true) {
  std::mt19937 rng(seed);
  int side = 1;
  while (side * side < waypoints) ++side;
  std::vector<nav::WaypointGraph::Waypoint> out(static_cast<size_t>(waypoints));
  std::uniform_int_distribution<int> offset(jitter ? -8 : 0, jitter ? 8 : 0), weight(0, 3),
      roll(0, 99);
  for (int i = 0; i < waypoints; ++i) {
    const int x = i % side, z = i / side;
    out[static_cast<size_t>(i)].position = {static_cast<float>(x * 60 + offset(rng)), 0,
                                            static_cast<float>(z * 60 + offset(rng))};
    out[static_cast<size_t>(i)].weight = roll(rng) < 20 ? weight(rng) : 0;
  }
  auto link = [&](int a, int b) { out[static_cast<size_t>(a)].neighbours.push_back(b); };
  for (int i = 0; i < waypoints; ++i) {
    const int x = i % side;
    const int right = x + 1 < side && i + 1 < waypoints ? i + 1 : -1;
    const int down = i + side < waypoints ? i + side : -1;
    for (int j : {right, down}) {
      if (j < 0) continue;
      const int r = roll(rng);
      if (r < 70) {
        link(i, j);
        link(j, i);
      } else if (r < 80) {
        link(i, j);
      } else if (r < 90) {
        link(j, i);
      }  // else no street here
    }
  }
  // A few dead ends: waypoints with no way out.
  for (int k = 0; k < waypoints / 50; ++k)
    out[static_cast<size_t>(rng() % static_cast<uint32_t>(waypoints))].neighbours.clear();
  return out;
}

}  // namespace game::test
