// The exported road graph (assets/towns/CENA1.graph.json) as later systems read it: edges
// join existing nodes, lanes run the right way on the right side, junctions join lanes end to
// start, and every waypoint can reach every other one.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "tests/towngen/towngen_fixture.h"

using nlohmann::json;

namespace {

struct P {
  double x, z;
};
P pt(const json& j) {
  return {j[0].get<double>(), j[2].get<double>()};
}
double dist(P a, P b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

class Graph : public ::testing::Test {
 protected:
  void SetUp() override {
    g = json::parse(towngentest::cena1().graphText);
    for (const json& n : g["nodes"]) nodes[n["id"]] = &n;
    for (const json& e : g["edges"]) {
      edges[e["id"]] = &e;
      for (const json& l : e["lanes"]) {
        lanes[l["id"]] = &l;
        laneEdge[l["id"]] = &e;
      }
    }
  }
  json g;
  std::map<std::string, const json*> nodes, edges, lanes, laneEdge;
};

TEST_F(Graph, EdgesJoinExistingNodesAndNodesListTheirEdges) {
  for (const auto& [id, e] : edges) {
    ASSERT_TRUE(nodes.count((*e)["from"])) << id;
    ASSERT_TRUE(nodes.count((*e)["to"])) << id;
    for (const char* end : {"from", "to"}) {
      const json& n = *nodes[(*e)[end]];
      EXPECT_NE(std::find(n["edges"].begin(), n["edges"].end(), id), n["edges"].end())
          << "node " << n["id"] << " does not list edge " << id;
    }
  }
  for (const auto& [id, n] : nodes) {
    EXPECT_FALSE((*n)["edges"].empty()) << "node " << id << " is isolated";
    for (const json& e : (*n)["edges"]) {
      ASSERT_TRUE(edges.count(e)) << id;
      const json& edge = *edges[e];
      EXPECT_TRUE(edge["from"] == id || edge["to"] == id) << "node " << id << " lists " << e;
    }
  }
}

TEST_F(Graph, LanesRunAlongTheirEdgeOnTheRightOfTheirDirection) {
  for (const auto& [id, l] : lanes) {
    const json& e = *laneEdge[id];
    std::string dirName = (*l)["direction"];
    ASSERT_TRUE(dirName == "forward" || dirName == "backward") << id;
    bool forward = dirName == "forward";
    EXPECT_EQ((*l)["from"], forward ? e["from"] : e["to"]) << id;
    EXPECT_EQ((*l)["to"], forward ? e["to"] : e["from"]) << id;
    P s = pt((*l)["start"]), t = pt((*l)["end"]);
    P d = pt(e["direction"]);
    double along = (t.x - s.x) * d.x + (t.z - s.z) * d.z;
    EXPECT_GT(forward ? along : -along, 0) << id << " runs against its direction";
    // Traffic keeps right: the centre line lies on the lane's left. Right of (dx, dz) is (dz, -dx).
    P from = pt((*nodes[e["from"]])["position"]);
    double travelX = forward ? d.x : -d.x, travelZ = forward ? d.z : -d.z;
    double side = (s.x - from.x) * travelZ - (s.z - from.z) * travelX;
    EXPECT_GT(side, 0) << id << " is not on the right of the centre line";
  }
}

TEST_F(Graph, ConnectionsJoinALaneEndToALaneStartAtTheirNode) {
  std::set<std::string> continued, entered;
  for (const json& c : g["connections"]) {
    ASSERT_TRUE(lanes.count(c["from"]) && lanes.count(c["to"])) << c.dump();
    const json& a = *lanes[c["from"]];
    const json& b = *lanes[c["to"]];
    EXPECT_EQ(a["to"], c["node"]) << c.dump();
    EXPECT_EQ(b["from"], c["node"]) << c.dump();
    // Both ends lie where the junction meets its streets (the pad and the rounded corners'
    // reach): no further apart than the diagonal of that square.
    const json& node = *nodes[c["node"]];
    double reach = node["padHalfSize"].get<double>() + node["cornerRadius"].get<double>();
    EXPECT_LE(dist(pt(a["end"]), pt(b["start"])), 2 * std::sqrt(2.0) * reach + 1e-6) << c.dump();
    continued.insert(c["from"]);
    entered.insert(c["to"]);
  }
  for (const auto& [id, l] : lanes) {
    EXPECT_TRUE(continued.count(id)) << "lane " << id << " ends in a dead end";
    EXPECT_TRUE(entered.count(id)) << "lane " << id << " cannot be entered";
  }
}

TEST_F(Graph, EveryWaypointReachesEveryOther) {
  const json& w = g["waypoints"];
  const size_t n = w.size();
  ASSERT_GT(n, 0u);
  std::vector<std::vector<size_t>> next(n), prev(n);
  for (size_t i = 0; i < n; ++i) {
    ASSERT_EQ(w[i]["index"].get<size_t>(), i);
    ASSERT_TRUE(lanes.count(w[i]["lane"]));
    for (const json& k : w[i]["neighbours"]) {
      size_t j = k.get<size_t>();
      ASSERT_LT(j, n);
      next[i].push_back(j);
      prev[j].push_back(i);
    }
  }
  // Strongly connected: everything is reached from waypoint 0 forwards and backwards.
  auto reach = [&](const std::vector<std::vector<size_t>>& adj) {
    std::vector<bool> seen(n, false);
    std::vector<size_t> stack{0};
    seen[0] = true;
    while (!stack.empty()) {
      size_t i = stack.back();
      stack.pop_back();
      for (size_t j : adj[i])
        if (!seen[j]) seen[j] = true, stack.push_back(j);
    }
    return seen;
  };
  std::vector<bool> fwd = reach(next), back = reach(prev);
  for (size_t i = 0; i < n; ++i)
    EXPECT_TRUE(fwd[i] && back[i]) << "waypoint " << i << " on " << w[i]["lane"];
}

TEST_F(Graph, SignalsStopIncomingLanesAtTheJunctionInTwoGroups) {
  std::map<std::string, std::set<std::string>> groups;
  for (const json& a : g["signalApproaches"]) {
    const json& node = *nodes[a["node"]];
    EXPECT_TRUE(node["signals"].get<bool>()) << a.dump();
    groups[a["node"]].insert(a["group"]);
    for (const json& l : a["lanes"]) {
      ASSERT_TRUE(lanes.count(l));
      EXPECT_EQ((*lanes[l])["to"], a["node"]) << l << " does not arrive at " << a["node"];
      // The stop line crosses the lane its setback before the lane's end, square to it.
      P s0 = pt(a["stopLine"][0]), s1 = pt(a["stopLine"][1]), e = pt((*lanes[l])["end"]);
      P st = pt((*lanes[l])["start"]);
      double len = dist(st, e), back = a["stopLineSetback"].get<double>();
      P on{e.x + (st.x - e.x) * back / len, e.z + (st.z - e.z) * back / len};
      double cross = (s1.x - s0.x) * (on.z - s0.z) - (s1.z - s0.z) * (on.x - s0.x);
      EXPECT_NEAR(cross / dist(s0, s1), 0, 1e-3) << l;
      double square = (s1.x - s0.x) * (e.x - st.x) + (s1.z - s0.z) * (e.z - st.z);
      EXPECT_NEAR(square / (dist(s0, s1) * len), 0, 1e-3) << l;
    }
  }
  for (const auto& [id, n] : nodes)
    if ((*n)["signals"].get<bool>()) {
      EXPECT_EQ(groups[id], (std::set<std::string>{"A", "B"})) << id;
    }
}

TEST_F(Graph, StopsLieInTheKerbLaneOfTheirSide) {
  for (const json& s : g["stops"]) {
    ASSERT_TRUE(lanes.count(s["lane"])) << s.dump();
    const json& lane = *lanes[s["lane"]];
    EXPECT_TRUE(lane["kerbSide"].get<bool>()) << s["id"];
    EXPECT_EQ(lane["direction"], s["side"] == "right" ? "forward" : "backward") << s["id"];
    P a = pt(lane["start"]), b = pt(lane["end"]), p = pt(s["stopPoint"]);
    EXPECT_NEAR(dist(a, p) + dist(p, b), dist(a, b), 1e-3) << s["id"] << " is off its lane";
  }
}

}  // namespace

namespace {

// A T junction, small enough to know every move: a west-east street with a stem to the south.
TEST(GraphTurns, TeeJunctionMovesAndSignalGroups) {
  const char* text = R"({
    "name": "TEE",
    "nodes": {"W": [-100, 0], "C": {"at": [0, 0], "signals": true}, "E": [100, 0], "S": [0, -100]},
    "streets": [{"nodes": ["W", "C", "E"]}, {"nodes": ["C", "S"]}]
  })";
  towngen::GeneratedTown town;
  std::vector<std::string> errors;
  ASSERT_TRUE(towngen::TownGenerator::generate(text, town, errors)) << errors.front();
  json g = json::parse(town.graphText);
  std::map<std::string, std::string> moves;  // "from>to" -> turn, at C
  for (const json& c : g["connections"])
    if (c["node"] == "C")
      moves[c["from"].get<std::string>() + ">" + c["to"].get<std::string>()] = c["turn"];
  const std::map<std::string, std::string> expected = {
      // Eastbound arriving from W.
      {"W-C/F0>C-E/F0", "straight"},
      {"W-C/F0>C-S/F0", "right"},
      // Westbound arriving from E.
      {"C-E/B0>W-C/B0", "straight"},
      {"C-E/B0>C-S/F0", "left"},
      // Northbound up the stem.
      {"C-S/B0>C-E/F0", "right"},
      {"C-S/B0>W-C/B0", "left"},
  };
  EXPECT_EQ(moves, expected);
  // Dead ends turn the traffic round.
  bool uturnAtS = false;
  for (const json& c : g["connections"])
    uturnAtS = uturnAtS || (c["node"] == "S" && c["from"] == "C-S/F0" && c["to"] == "C-S/B0" &&
                            c["turn"] == "uturn");
  EXPECT_TRUE(uturnAtS);
  // The through street is one signal group, the stem the other.
  std::map<std::string, std::string> groups;
  for (const json& a : g["signalApproaches"]) groups[a["edge"]] = a["group"];
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups["W-C"], groups["C-E"]);
  EXPECT_NE(groups["W-C"], groups["C-S"]);
}

}  // namespace
