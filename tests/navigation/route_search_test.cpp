// The GPS route search: the fast search against the plain reference on road-like graphs, the
// tie and cost rules on small hand-made graphs, and the nearest-waypoint rule.
#include "game/navigation/route_search.h"

#include <gtest/gtest.h>

#include <random>

#include "game/navigation/nearest_waypoint.h"
#include "tests/navigation/grid_graphs.h"
#include "tests/navigation/route_reference.h"

namespace game::test {
namespace {

using Waypoints = std::vector<nav::WaypointGraph::Waypoint>;

std::vector<int> fastRoute(const nav::WaypointGraph& g, int s, int d) {
  nav::RouteSearch search(&g);
  std::vector<int> route;
  search.find(s, d, route);
  return route;
}

// The same route as the reference on thousands of start/destination pairs, including
// unreachable ones, and the same nearest waypoint for random positions; one search object is
// reused, as the GPS reuses it.
TEST(RouteSearchTest, MatchesTheReferenceOnRoadGraphs) {
  struct Case {
    int size;
    uint32_t seed;
    bool jitter;
  };
  for (const auto& [size, seed, jitter] : std::vector<Case>{
           {12, 1, true}, {100, 2, true}, {100, 3, false}, {400, 4, false}, {1000, 5, true}}) {
    const Waypoints points = gridRoadGraph(size, seed, jitter);
    const nav::WaypointGraph graph(points);
    ReferenceRouteSearch reference(points);
    nav::RouteSearch search(&graph);
    nav::NearestWaypoint nearest;
    nearest.build(graph);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(0, size - 1);
    std::uniform_real_distribution<float> place(-100.0f, 2000.0f);
    const int pairs = size >= 1000 ? 300 : 1500;
    int unreachable = 0;
    std::vector<int> route;
    for (int k = 0; k < pairs; ++k) {
      const int s = pick(rng), d = pick(rng);
      const std::vector<int> expected = reference.FindRoute(s, d);
      const bool found = search.find(s, d, route);
      ASSERT_EQ(route, expected) << "graph " << size << "/" << seed << " from " << s << " to " << d;
      ASSERT_EQ(found, !expected.empty());
      unreachable += expected.empty();
      const eng::Vec3 p{place(rng), place(rng) * 0.01f, place(rng)};
      ASSERT_EQ(nearest.find(p), reference.FindNearestPoint(p)) << p.x << "," << p.z;
    }
    if (size >= 100) {
      EXPECT_GT(unreachable, 0) << "the graphs must exercise unreachable pairs";
    }
  }
}

// Hand-made graphs where the rules decide the route.
TEST(RouteSearchTest, TiesWeightsAndTheGreedyHeuristicDecideTheRoute) {
  // 0 -> 1 -> 3 and 0 -> 2 -> 3 cost the same: 1 entered the open set first, so it wins.
  const Waypoints tie{
      {{0, 0, 0}, 0, {1, 2}}, {{10, 0, 0}, 0, {3}}, {{0, 0, 10}, 0, {3}}, {{10, 0, 10}, 0, {}}};
  EXPECT_EQ(fastRoute(nav::WaypointGraph(tie), 0, 3), (std::vector<int>{0, 1, 3}));
  // A weight on 1 sends the search through 2 (weights order the search, never add to g).
  Waypoints weighted = tie;
  weighted[1].weight = 1;
  EXPECT_EQ(fastRoute(nav::WaypointGraph(weighted), 0, 3), (std::vector<int>{0, 2, 3}));
  // Squared costs favour many short hops over one long one: 0 -> 3 directly costs 900,
  // 0 -> 1 -> 2 -> 3 costs 3 x 100.
  const Waypoints hops{
      {{0, 0, 0}, 0, {3, 1}}, {{10, 0, 0}, 0, {2}}, {{20, 0, 0}, 0, {3}}, {{30, 0, 0}, 0, {}}};
  // The direct link opens 3 first (f = 900), but the short hops reach it cheaper before it
  // is expanded, and an open waypoint's cost may still improve.
  EXPECT_EQ(fastRoute(nav::WaypointGraph(hops), 0, 3), (std::vector<int>{0, 1, 2, 3}));
  ReferenceRouteSearch ref(hops);
  EXPECT_EQ(fastRoute(nav::WaypointGraph(hops), 0, 3), ref.FindRoute(0, 3));
  // Start and destination the same waypoint: a one-waypoint route.
  EXPECT_EQ(fastRoute(nav::WaypointGraph(tie), 2, 2), (std::vector<int>{2}));
  // One-way: 3 cannot go back.
  EXPECT_TRUE(fastRoute(nav::WaypointGraph(tie), 3, 0).empty());
  // Out-of-range indices find nothing.
  EXPECT_TRUE(fastRoute(nav::WaypointGraph(tie), -1, 3).empty());
  EXPECT_TRUE(fastRoute(nav::WaypointGraph(tie), 0, 4).empty());
}

// Segments far longer than a 32-bit squared cost can hold still order correctly.
TEST(RouteSearchTest, LongSegmentsDoNotOverflow) {
  const Waypoints far{{{0, 0, 0}, 0, {1, 2}},
                      {{60000, 0, 0}, 0, {3}},
                      {{0, 0, 50000}, 0, {3}},
                      {{60000, 0, 50000}, 0, {}}};
  const nav::WaypointGraph graph(far);
  EXPECT_EQ(graph.edgeCost(graph.edgeBegin(0)), INT64_C(3600000000));
  EXPECT_EQ(fastRoute(graph, 0, 3), ReferenceRouteSearch(far).FindRoute(0, 3));
  EXPECT_EQ(fastRoute(graph, 0, 3).size(), 3u);
}

TEST(RouteSearchTest, NeighboursOutsideTheGraphAreSkipped) {
  const Waypoints bad{{{0, 0, 0}, 0, {1, 7, -2}}, {{10, 0, 0}, 0, {0}}};
  const nav::WaypointGraph graph(bad);
  EXPECT_EQ(graph.skippedNeighbours(), 2);
  EXPECT_EQ(graph.edgeEnd(0) - graph.edgeBegin(0), 1);
  EXPECT_EQ(fastRoute(graph, 0, 1), (std::vector<int>{0, 1}));
}

// Equal distances go to the lowest index, also across grid cells and outside the grid.
TEST(RouteSearchTest, NearestWaypointTiesGoToTheLowestIndex) {
  Waypoints line;
  for (int i = 0; i < 40; ++i)
    line.push_back(
        {{static_cast<float>((i % 20) * 10), 0, static_cast<float>((i / 20) * 10)}, 0, {}});
  // 40 and 41 duplicate 5 and 4: the lower index of each pair must win.
  line.push_back({{50, 0, 0}, 0, {}});
  line.push_back({{40, 0, 0}, 0, {}});
  const nav::WaypointGraph graph(line);
  nav::NearestWaypoint nearest;
  nearest.build(graph);
  EXPECT_EQ(nearest.find({45, 0, 0}), 4);  // 4 and 5 equally near
  EXPECT_EQ(nearest.find({50, 0, 0}), 5);  // 5 and 40 the same place
  EXPECT_EQ(nearest.find({-500, 0, -500}), 0);
  EXPECT_EQ(nearest.find({5000, 0, 5}), 19);  // 19 (190, 0) and 39 (190, 10) equally far
  nav::NearestWaypoint empty;
  nav::WaypointGraph none;
  empty.build(none);
  EXPECT_EQ(empty.find({0, 0, 0}), -1);
}

}  // namespace
}  // namespace game::test
