#pragma once
// The road graph derived from a description: nodes with their junction pads, edges with
// carriageway geometry, lanes with directions, the lane-to-lane connections through each
// junction, signal approaches with stop lines, and a directed waypoint graph. Scene geometry,
// traffic paths and GPS waypoints are all built from this one structure.
//
// Layout rules: the streets meeting at a node run along the node's four arms (the first
// street's direction and its right angles); kerbed streets meeting at a node share their
// width and pavement width. Traffic keeps to the right.
#include <array>
#include <string>
#include <vector>

#include "tools/towngen/town_description.h"
#include "tools/towngen/vec2.h"

namespace towngen {

enum class NodeKind { End, Through, Corner, Tee, Cross };
enum class Turn { Straight, Right, Left, UTurn };

struct NetNode {
  std::string id;
  Vec2 position;
  bool signals = false;
  NodeKind kind = NodeKind::End;
  std::vector<int> edges;                   // incident edges, in description order
  Vec2 axis{0, 1};                          // arm 0 direction; arm k is turned k * 90 degrees right
  std::array<int, 4> arms{-1, -1, -1, -1};  // edge on each arm, -1 for none
  double padHalf = 0;                       // m, half side of the square junction pad
  // m, kerb radius of the corners between two of its kerbed arms; the junction then reaches
  // this far past the pad along every arm (0: square corners, the junction is the pad).
  double cornerRadius = 0;
  double pavementWidth = 0;  // m, of the kerbed streets here; 0 when none is kerbed
  Surface surface = Surface::Asphalt;

  Vec2 armDirection(int k) const;
  // How far the junction reaches from the node along its arms.
  double reach() const { return padHalf + cornerRadius; }
};

struct Lane {
  std::string id;  // "<edge>/F0" (forward, next to the centre line), "<edge>/B0" ...
  int edge = -1;
  bool forward = true;    // runs from the edge's `from` node to its `to` node
  int index = 0;          // 0 next to the centre line
  double offset = 0;      // m from the centre line, positive to the right of from -> to
  bool kerbSide = false;  // the outermost lane of its direction (kerb on its right)
  int fromNode = -1, toNode = -1;
  Vec2 start, end;  // lane centre at the pad edges (the stop lines)
  Vec2 direction() const { return (end - start).normalized(); }
};

struct NetEdge {
  EdgeDesc desc;
  int from = -1, to = -1;
  Vec2 nodeFrom;                    // position of the `from` node
  Vec2 dir;                         // unit, from -> to
  Vec2 right;                       // unit, right of dir
  double length = 0;                // m, node to node
  double halfWidth = 0;             // m, carriageway half width
  double trimFrom = 0, trimTo = 0;  // m of the edge covered by the pads at either end
  std::vector<int> lanes;

  double carriagewayStart() const { return trimFrom; }
  double carriagewayEnd() const { return length - trimTo; }
  // A point `s` metres along the centre line from `from`, `offset` metres to its right.
  Vec2 pointAt(double s, double offset) const;
};

struct Connection {
  int node = -1;
  int fromLane = -1, toLane = -1;
  Turn turn = Turn::Straight;
};

// An incoming street at a signalled junction: its lanes stop at the stop line.
struct Approach {
  int node = -1;
  int edge = -1;
  int arm = 0;
  char group = 'A';                   // arms 0 and 2 form group A, arms 1 and 3 group B
  std::vector<int> lanes;             // incoming lanes, centre line first
  Vec2 stopLineInner, stopLineOuter;  // from the centre line to the kerb
  double setback = 0;                 // m from the lanes' ends back to the stop line
  // Where `lane` (one of the approach's) crosses the stop line.
  Vec2 stopPoint(const Lane& lane) const { return lane.end - lane.direction() * setback; }
};

struct Waypoint {
  Vec2 position;
  int lane = -1;
  std::vector<int> next;  // directed: the waypoints reachable from this one
};

class RoadNetwork {
 public:
  // Builds the graph. Layout faults (streets off the node's arms, mismatched widths, streets
  // too short for their junctions, lanes that cannot continue) are appended to `errors`.
  bool build(const TownDescription& town, std::vector<std::string>& errors);

  const std::vector<NetNode>& nodes() const { return nodes_; }
  const std::vector<NetEdge>& edges() const { return edges_; }
  const std::vector<Lane>& lanes() const { return lanes_; }
  const std::vector<Connection>& connections() const { return connections_; }
  const std::vector<Approach>& approaches() const { return approaches_; }
  const std::vector<Waypoint>& waypoints() const { return waypoints_; }

  int findNode(const std::string& id) const;
  int findEdge(const std::string& id) const;
  // The lane next to the kerb on `side` of an edge, or -1 when that direction has no lane.
  int kerbLane(int edge, Side side) const;
  // Minimum and maximum x and z of everything the network covers, pads and pavements included.
  void bounds(Vec2& lo, Vec2& hi) const;

  static constexpr double kWaypointSpacing = 50;  // m, most between waypoints along a lane

 private:
  bool placeArms(NetNode& n, std::vector<std::string>& errors);
  void buildLanes();
  void connect(std::vector<std::string>& errors);
  void buildApproaches();
  void buildWaypoints();

  std::vector<NetNode> nodes_;
  std::vector<NetEdge> edges_;
  std::vector<Lane> lanes_;
  std::vector<Connection> connections_;
  std::vector<Approach> approaches_;
  std::vector<Waypoint> waypoints_;
  double stopLineSetback_ = 0;
};

const char* toString(NodeKind k);
const char* toString(Turn t);

}  // namespace towngen
