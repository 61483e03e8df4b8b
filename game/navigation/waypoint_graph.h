#pragma once
// The GPS's road network at run time: a directed graph of waypoints in compact form (one
// array of edge targets with a start offset per waypoint) and the integer costs the route
// search uses, computed once when the graph is built.
//
// Costs follow the guidance's own rules exactly: the cost between two waypoints is their
// squared distance in single precision, fraction dropped. Costs are 64-bit so that a long
// segment or a long route cannot overflow; wherever a 32-bit cost would not have overflowed
// the values are the same.
#include <cstdint>
#include <vector>

#include "engine/math/types.h"

namespace game::nav {

// Squared distance in single precision, as every distance test of the GPS computes it.
inline float squaredDistance(eng::Vec3 a, eng::Vec3 b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The squared distance with its fraction dropped (saturated far beyond any real map).
int64_t truncatedCost(eng::Vec3 a, eng::Vec3 b);

class WaypointGraph {
 public:
  // One waypoint as authored: position, weight and the indices it leads to. Indices outside
  // the graph are skipped with one log message each.
  struct Waypoint {
    eng::Vec3 position{0, 0, 0};
    int weight = 0;
    std::vector<int> neighbours;
  };

  WaypointGraph() = default;
  explicit WaypointGraph(const std::vector<Waypoint>& waypoints);

  int size() const { return static_cast<int>(positions_.size()); }
  bool empty() const { return positions_.empty(); }
  eng::Vec3 position(int i) const { return positions_[static_cast<size_t>(i)]; }
  int weight(int i) const { return weights_[static_cast<size_t>(i)]; }

  // Outgoing edges of waypoint i, in authored order: [edgeBegin(i), edgeEnd(i)).
  int edgeBegin(int i) const { return edgeStart_[static_cast<size_t>(i)]; }
  int edgeEnd(int i) const { return edgeStart_[static_cast<size_t>(i) + 1]; }
  int edgeTarget(int e) const { return edgeTarget_[static_cast<size_t>(e)]; }
  int64_t edgeCost(int e) const { return edgeCost_[static_cast<size_t>(e)]; }

  // Incoming edges of waypoint i (sources), for the reachability check.
  int reverseBegin(int i) const { return reverseStart_[static_cast<size_t>(i)]; }
  int reverseEnd(int i) const { return reverseStart_[static_cast<size_t>(i) + 1]; }
  int reverseSource(int e) const { return reverseSource_[static_cast<size_t>(e)]; }

  int skippedNeighbours() const { return skipped_; }

 private:
  std::vector<eng::Vec3> positions_;
  std::vector<int> weights_;
  std::vector<int> edgeStart_{0};
  std::vector<int> edgeTarget_;
  std::vector<int64_t> edgeCost_;
  std::vector<int> reverseStart_{0};
  std::vector<int> reverseSource_;
  int skipped_ = 0;
};

}  // namespace game::nav
