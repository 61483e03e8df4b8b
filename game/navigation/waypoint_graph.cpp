// Compact waypoint graph (see header).
#include "game/navigation/waypoint_graph.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace game::nav {

// A squared distance of 12.9 costs 12, and two points 0.5 apart (0.25) cost 0.
int64_t truncatedCost(eng::Vec3 a, eng::Vec3 b) {
  const float d = squaredDistance(a, b);
  // 9.2e18 is where int64 ends; a NaN position costs the most rather than being undefined.
  if (!(d < 9.0e18f)) return INT64_C(9000000000000000000);
  return static_cast<int64_t>(d);
}

// Fills the forward edge lists first, then the costs, which need every position in place, and last
// the reverse lists, which are sorted by target from the counts gathered on the way.
WaypointGraph::WaypointGraph(const std::vector<Waypoint>& waypoints) {
  const int n = static_cast<int>(waypoints.size());
  positions_.reserve(waypoints.size());
  weights_.reserve(waypoints.size());
  edgeStart_.reserve(waypoints.size() + 1);
  // Counts accepted links only, so the reverse offsets add up to exactly the edges kept.
  std::vector<int> incoming(waypoints.size(), 0);
  for (int i = 0; i < n; ++i) {
    const Waypoint& w = waypoints[static_cast<size_t>(i)];
    positions_.push_back(w.position);
    weights_.push_back(w.weight);
    for (int target : w.neighbours) {
      if (target < 0 || target >= n) {
        ++skipped_;
        eng::Log::warning("GPS: waypoint " + std::to_string(i) + " names neighbour " +
                          std::to_string(target) + ", which does not exist; the link is skipped");
        continue;
      }
      edgeTarget_.push_back(target);
      ++incoming[static_cast<size_t>(target)];
    }
    // Pushed even for a waypoint without links. With the leading 0 this makes n + 1 offsets, so
    // edgeEnd(i) can read entry i + 1 for the last waypoint too.
    edgeStart_.push_back(static_cast<int>(edgeTarget_.size()));
  }
  edgeCost_.resize(edgeTarget_.size());
  for (int i = 0; i < n; ++i)
    for (int e = edgeBegin(i); e < edgeEnd(i); ++e)
      edgeCost_[static_cast<size_t>(e)] = truncatedCost(position(i), position(edgeTarget(e)));

  // Running sum of the incoming counts: 2, 0, 1 give the offsets 0, 2, 2, 3.
  reverseStart_.assign(waypoints.size() + 1, 0);
  for (int i = 0; i < n; ++i)
    reverseStart_[static_cast<size_t>(i) + 1] =
        reverseStart_[static_cast<size_t>(i)] + incoming[static_cast<size_t>(i)];
  reverseSource_.resize(edgeTarget_.size());
  // A write cursor per target, copied so that reverseStart_ itself stays intact while the slots
  // are filled.
  std::vector<int> fill(reverseStart_.begin(), reverseStart_.end() - 1);
  for (int i = 0; i < n; ++i)
    for (int e = edgeBegin(i); e < edgeEnd(i); ++e)
      reverseSource_[static_cast<size_t>(fill[static_cast<size_t>(edgeTarget(e))]++)] = i;
}

}  // namespace game::nav
