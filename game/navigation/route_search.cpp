// Route search (see header for the rules it keeps).
#include "game/navigation/route_search.h"

#include <algorithm>
#include <limits>

namespace game::nav {

namespace {
constexpr int64_t kUnreached = std::numeric_limits<int64_t>::max();
}

void RouteSearch::setGraph(const WaypointGraph* graph) {
  graph_ = graph;
  const size_t n = graph ? static_cast<size_t>(graph->size()) : 0;
  generation_ = 0;
  openStamp_.assign(n, 0);
  closedStamp_.assign(n, 0);
  g_.assign(n, kUnreached);
  f_.assign(n, 0);
  order_.assign(n, 0);
  origin_.assign(n, -1);
  heap_.clear();
  heap_.reserve(n);
  reachDestination_ = -1;
  canReach_.assign(n, 0);
  queue_.clear();
  queue_.reserve(n);
}

void RouteSearch::markReachable(int destination) {
  std::fill(canReach_.begin(), canReach_.end(), uint8_t{0});
  queue_.clear();
  queue_.push_back(destination);
  canReach_[static_cast<size_t>(destination)] = 1;
  for (size_t head = 0; head < queue_.size(); ++head) {
    const int node = queue_[head];
    for (int e = graph_->reverseBegin(node); e < graph_->reverseEnd(node); ++e) {
      const int from = graph_->reverseSource(e);
      if (!canReach_[static_cast<size_t>(from)]) {
        canReach_[static_cast<size_t>(from)] = 1;
        queue_.push_back(from);
      }
    }
  }
  reachDestination_ = destination;
}

void RouteSearch::push(HeapEntry e) {
  heap_.push_back(e);
  std::push_heap(heap_.begin(), heap_.end(), later);
}

RouteSearch::HeapEntry RouteSearch::pop() {
  std::pop_heap(heap_.begin(), heap_.end(), later);
  const HeapEntry e = heap_.back();
  heap_.pop_back();
  return e;
}

bool RouteSearch::find(int start, int destination, std::vector<int>& route) {
  route.clear();
  lastExpanded_ = 0;
  if (!graph_) return false;
  const int n = graph_->size();
  if (start < 0 || start >= n || destination < 0 || destination >= n) return false;
  // Once a search to this destination has failed, the set of waypoints that can reach it is
  // known, and a later search from outside it answers at once (the guidance repeats its search
  // every 0.1 s while the player drives).
  if (destination == reachDestination_ && !canReach_[static_cast<size_t>(start)]) return false;

  // A new generation makes every waypoint "not open, not closed, unreached" at once.
  if (++generation_ == 0) {
    std::fill(openStamp_.begin(), openStamp_.end(), 0u);
    std::fill(closedStamp_.begin(), closedStamp_.end(), 0u);
    generation_ = 1;
  }
  const uint32_t gen = generation_;
  heap_.clear();
  uint32_t nextOrder = 0;
  const eng::Vec3 goal = graph_->position(destination);

  auto enter = [&](int node, int64_t g, int from) {
    const size_t i = static_cast<size_t>(node);
    g_[i] = g;
    origin_[i] = from;
    f_[i] = g + truncatedCost(graph_->position(node), goal) + graph_->weight(node);
    if (openStamp_[i] != gen) {
      openStamp_[i] = gen;
      order_[i] = nextOrder++;
    }
    push({f_[i], order_[i], node});
  };
  enter(start, 0, -1);

  while (!heap_.empty()) {
    const HeapEntry top = pop();
    const size_t c = static_cast<size_t>(top.node);
    // Entries left behind by an improvement, or for a waypoint already expanded.
    if (closedStamp_[c] == gen || top.f != f_[c]) continue;
    ++lastExpanded_;
    if (top.node == destination) {
      for (int node = destination; node != -1; node = origin_[static_cast<size_t>(node)])
        route.push_back(node);
      std::reverse(route.begin(), route.end());
      return true;
    }
    closedStamp_[c] = gen;
    for (int e = graph_->edgeBegin(top.node); e < graph_->edgeEnd(top.node); ++e) {
      const int next = graph_->edgeTarget(e);
      const size_t j = static_cast<size_t>(next);
      if (closedStamp_[j] == gen) continue;
      const int64_t known = openStamp_[j] == gen ? g_[j] : kUnreached;
      const int64_t g = g_[c] + graph_->edgeCost(e);
      if (g < known) enter(next, g, top.node);
    }
  }
  markReachable(destination);
  return false;
}

}  // namespace game::nav
