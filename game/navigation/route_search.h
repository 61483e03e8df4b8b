#pragma once
// The GPS's route search over a WaypointGraph.
//
// The search's rules decide which route the player is shown, so they are kept exactly:
// g is the sum of truncated squared segment lengths; h is the truncated squared straight-line
// distance to the destination, set when a waypoint is first reached or improved; the waypoint
// expanded next has the smallest g + h + weight, ties going to the waypoint that entered the
// open set first; the goal is tested when it is expanded; a closed waypoint is never reopened.
// (h is not a lower bound of g here, so the search is close to greedy: its result depends on
// this order, and any "better" search would show different routes.)
//
// What is fast about it: open and closed flags stamped with a search generation (no reset of
// the whole graph per search), a binary heap keyed by (f, first-entry order) with stale entries
// skipped, edge costs computed once with the graph, and, after a search has failed, the set of
// waypoints that can reach its destination, so that the same unreachable destination returns at
// once instead of expanding the whole graph again.
#include <cstdint>
#include <vector>

#include "game/navigation/waypoint_graph.h"

namespace game::nav {

class RouteSearch {
 public:
  explicit RouteSearch(const WaypointGraph* graph = nullptr) { setGraph(graph); }
  void setGraph(const WaypointGraph* graph);

  // Fills `route` with the waypoints from start to destination (both included) and returns
  // true, or returns false with `route` empty when the destination cannot be reached or an
  // index is out of range.
  bool find(int start, int destination, std::vector<int>& route);

  // Waypoints expanded by the last search (0 when the cached reachability answered).
  int lastExpanded() const { return lastExpanded_; }

 private:
  struct HeapEntry {
    int64_t f;
    uint32_t order;  // when the waypoint first entered the open set in this search
    int node;
  };
  static bool later(const HeapEntry& a, const HeapEntry& b) {
    return a.f != b.f ? a.f > b.f : a.order > b.order;
  }
  void markReachable(int destination);
  void push(HeapEntry e);
  HeapEntry pop();

  const WaypointGraph* graph_ = nullptr;
  uint32_t generation_ = 0;
  std::vector<uint32_t> openStamp_, closedStamp_;
  std::vector<int64_t> g_, f_;
  std::vector<uint32_t> order_;
  std::vector<int> origin_;
  std::vector<HeapEntry> heap_;

  // Waypoints from which the cached destination can be reached (reverse breadth-first).
  int reachDestination_ = -1;
  std::vector<uint8_t> canReach_;
  std::vector<int> queue_;
  int lastExpanded_ = 0;
};

}  // namespace game::nav
