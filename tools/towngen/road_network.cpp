/*
 * Turns a town description into an indexed road graph, in stages that each read the results of the
 * ones before: nodes and edges, junction arms and sizes, edge trims, lanes, connections, signal
 * approaches and waypoints. build() drives the stages and has to succeed before the lookups and
 * accessors describe a complete town. Nodes, edges, lanes and waypoints refer to one another by
 * position in the member vectors, with -1 for none, so reordering or erasing elements breaks those
 * references. Faults are gathered as messages, and a growing message count is what stops the build
 * between stages.
 */
#include "tools/towngen/road_network.h"

#include <algorithm>
#include <cmath>

namespace towngen {

namespace {

// Streets must leave a node along one of its arms to within half a degree.
const double kArmTolerance = std::cos(0.5 * 3.14159265358979323846 / 180.0);
// Widths are compared as doubles, so differences of up to a micrometre count as equal.
const double kSameWidth = 1e-6;  // m

}  // namespace

// The double modulo folds any k into 0 to 3, negatives included: k = -1 gives -1 % 4 = -1, then -1
// + 4 = 3, the arm to the left of arm 0.
Vec2 NetNode::armDirection(int k) const {
  switch (((k % 4) + 4) % 4) {
    case 0:
      return axis;
    case 1:
      return axis.rightOf();
    case 2:
      return axis * -1.0;
    default:
      return axis.rightOf() * -1.0;
  }
}

// s is not clamped, so values below 0 or above the length give points beyond the nodes. A negative
// offset lies to the left of the from -> to direction.
Vec2 NetEdge::pointAt(double s, double offset) const {
  return nodeFrom + dir * s + right * offset;
}

const char* toString(NodeKind k) {
  switch (k) {
    case NodeKind::End:
      return "end";
    case NodeKind::Through:
      return "through";
    case NodeKind::Corner:
      return "corner";
    case NodeKind::Tee:
      return "tee";
    case NodeKind::Cross:
      return "cross";
  }
  // Reached only for a value outside the enumerators.
  return "end";
}

const char* toString(Turn t) {
  switch (t) {
    case Turn::Straight:
      return "straight";
    case Turn::Right:
      return "right";
    case Turn::Left:
      return "left";
    case Turn::UTurn:
      return "uturn";
  }
  return "straight";
}

// Linear scan in description order; if an id is repeated, the first node with it wins.
int RoadNetwork::findNode(const std::string& id) const {
  for (size_t i = 0; i < nodes_.size(); ++i)
    if (nodes_[i].id == id) return static_cast<int>(i);
  return -1;
}

int RoadNetwork::findEdge(const std::string& id) const {
  for (size_t i = 0; i < edges_.size(); ++i)
    if (edges_[i].desc.id == id) return static_cast<int>(i);
  return -1;
}

// Traffic keeps right, so the kerb on the right of from -> to belongs to the forward lanes and the
// other kerb to the backward ones. The kerb lane is the one with the highest index in that
// direction. An edge index out of range also gives -1.
int RoadNetwork::kerbLane(int edge, Side side) const {
  if (edge < 0 || edge >= static_cast<int>(edges_.size())) return -1;
  bool forward = side == Side::Right;
  int best = -1;
  for (int l : edges_[edge].lanes)
    if (lanes_[l].forward == forward && (best < 0 || lanes_[l].index > lanes_[best].index))
      best = l;
  return best;
}

void RoadNetwork::bounds(Vec2& lo, Vec2& hi) const {
  // Inverted extremes let the first node set both corners; with no nodes, lo stays above hi.
  lo = {1e300, 1e300};
  hi = {-1e300, -1e300};
  for (const NetNode& n : nodes_) {
    double r = n.reach() + n.pavementWidth;
    lo = {std::min(lo.x, n.position.x - r), std::min(lo.z, n.position.z - r)};
    hi = {std::max(hi.x, n.position.x + r), std::max(hi.z, n.position.z + r)};
  }
}

// Assigns each street at the node to one of its four arms. The node's index is recovered by
// pointer arithmetic, so n must be an element of nodes_ and not a copy.
bool RoadNetwork::placeArms(NetNode& n, std::vector<std::string>& errors) {
  bool ok = true;
  for (size_t i = 0; i < n.edges.size(); ++i) {
    const NetEdge& e = edges_[n.edges[i]];
    // An edge's dir runs from -> to, so it is reversed at the `to` end to point away from the
    // node.
    Vec2 away = e.from == static_cast<int>(&n - nodes_.data()) ? e.dir : e.dir * -1.0;
    // The first street defines the axis and therefore lands on arm 0; the later ones are measured
    // against it.
    if (i == 0) n.axis = away;
    int arm = -1;
    for (int k = 0; k < 4; ++k)
      if (n.armDirection(k).dot(away) > kArmTolerance) arm = k;
    // With a tolerance of half a degree, a street 89.7 degrees from the first still takes a side
    // arm, while one at 80 degrees matches none and is reported.
    if (arm < 0) {
      errors.push_back("node " + n.id + ": street " + e.desc.id +
                       " does not meet the other streets there at a right angle");
      ok = false;
    } else if (n.arms[arm] >= 0) {
      errors.push_back("node " + n.id + ": streets " + edges_[n.arms[arm]].desc.id + " and " +
                       e.desc.id + " leave it in the same direction");
      ok = false;
    } else {
      n.arms[arm] = n.edges[i];
    }
  }
  return ok;
}

bool RoadNetwork::build(const TownDescription& town, std::vector<std::string>& errors) {
  // The caller's vector may already hold messages, so success means that none were added, not that
  // it is empty.
  size_t before = errors.size();
  nodes_.clear();
  edges_.clear();
  for (const NodeDesc& d : town.nodes) {
    NetNode n;
    n.id = d.id;
    n.position = d.position;
    n.signals = d.signals;
    nodes_.push_back(n);
  }
  for (const EdgeDesc& d : town.edges) {
    NetEdge e;
    e.desc = d;
    e.from = findNode(d.from);
    e.to = findNode(d.to);
    if (e.from < 0 || e.to < 0) {
      errors.push_back("street edge " + d.id + ": unknown node");
      continue;
    }
    e.nodeFrom = nodes_[e.from].position;
    Vec2 span = nodes_[e.to].position - nodes_[e.from].position;
    e.length = span.length();
    // Also catches a street whose two ends are the same node, and keeps zero-length spans away
    // from normalized().
    if (e.length < 1) {
      errors.push_back("street edge " + d.id + ": its nodes are less than 1 m apart");
      continue;
    }
    e.dir = span.normalized();
    e.right = e.dir.rightOf();
    e.halfWidth = 0.5 * d.laneWidth * (d.lanesForward + d.lanesBackward);
    // The index counts accepted edges, not description entries, because rejected ones are skipped
    // above.
    int index = static_cast<int>(edges_.size());
    nodes_[e.from].edges.push_back(index);
    nodes_[e.to].edges.push_back(index);
    edges_.push_back(e);
  }
  // Later stages index nodes_ through from and to, so they may run only when every edge resolved.
  if (errors.size() != before) return false;

  for (NetNode& n : nodes_) {
    if (n.edges.empty()) {
      errors.push_back("node " + n.id + ": no street reaches it");
      continue;
    }
    // The result is not needed here: a failure has added a message, which stops the build after
    // this loop.
    placeArms(n, errors);
    int degree = static_cast<int>(n.edges.size());
    // The first street holds arm 0, so a second one on arm 2 makes a through node, and one on arm
    // 1 or 3 makes a corner.
    bool opposite =
        degree == 2 && ((n.arms[0] >= 0 && n.arms[2] >= 0) || (n.arms[1] >= 0 && n.arms[3] >= 0));
    // Four arms hold at most four streets, so a fifth has already been reported by placeArms and
    // the Cross given to it never reaches a finished network.
    n.kind = degree == 1   ? NodeKind::End
             : degree == 2 ? (opposite ? NodeKind::Through : NodeKind::Corner)
             : degree == 3 ? NodeKind::Tee
                           : NodeKind::Cross;
    // Starts at gravel so that a single asphalt street is enough to make the whole junction
    // asphalt.
    n.surface = Surface::Gravel;
    for (int ei : n.edges) {
      const NetEdge& e = edges_[ei];
      n.padHalf = std::max(n.padHalf, e.halfWidth);
      if (e.desc.surface == Surface::Asphalt) n.surface = Surface::Asphalt;
    }
    // Needs its own loop: padHalf is the widest street's half width and is final only once all
    // streets have been seen. Streets without kerbs may be narrower than the pad.
    for (int ei : n.edges) {
      const NetEdge& e = edges_[ei];
      if (!e.desc.kerbs) continue;
      if (std::fabs(e.halfWidth - n.padHalf) > kSameWidth)
        errors.push_back(
            "node " + n.id + ": kerbed street " + e.desc.id +
            " is narrower than the junction; kerbed streets at a node share their width");
      // A pavementWidth of 0 means no kerbed street with a pavement has been seen yet, so there is
      // nothing to compare with.
      if (n.pavementWidth > 0 && std::fabs(n.pavementWidth - e.desc.pavementWidth) > kSameWidth)
        errors.push_back("node " + n.id + ": kerbed streets there have different pavement widths");
      n.pavementWidth = std::max(n.pavementWidth, e.desc.pavementWidth);
    }
    // Rounded corners where two kerbed arms meet (corners, tees, crossings).
    if (n.pavementWidth > 0 && n.kind != NodeKind::End && n.kind != NodeKind::Through)
      n.cornerRadius = town.cornerRadius;
    if (n.signals && degree < 3)
      errors.push_back("node " + n.id +
                       ": traffic lights need a junction of three or four streets");
  }
  if (errors.size() != before) return false;

  // Runs after the node loop because reach() needs the final padHalf and cornerRadius of both
  // ends.
  for (NetEdge& e : edges_) {
    e.trimFrom = nodes_[e.from].reach();
    e.trimTo = nodes_[e.to].reach();
    double pavements = e.desc.kerbs ? nodes_[e.from].pavementWidth + nodes_[e.to].pavementWidth : 0;
    // At least 1 m of street must remain. A 30 m kerbed street with a reach of 9.5 m and a
    // pavement of 2 m at each end keeps 30 - 19 - 4 = 7 m and passes.
    if (e.length - e.trimFrom - e.trimTo - pavements < 1)
      errors.push_back("street edge " + e.desc.id + ": too short for the junctions at its ends");
    // Both ends may hold a stop line set back from its junction.
    int signalled = nodes_[e.from].signals + nodes_[e.to].signals;
    // signalled adds two bools, giving 0 to 2. With both ends signalled and a setback of 3 m, the
    // trimmed street must be at least 2 * 3 + 1 = 7 m long.
    if (signalled > 0 && e.length - e.trimFrom - e.trimTo < signalled * town.stopLineSetback + 1)
      errors.push_back("street edge " + e.desc.id + ": too short for its stop lines' setback");
  }
  if (errors.size() != before) return false;

  stopLineSetback_ = town.stopLineSetback;
  // The order matters: lanes use the trims, connections and approaches use the lanes, and
  // waypoints use both lanes and connections. Messages from connect() do not skip the last two
  // steps but still make the result false.
  buildLanes();
  connect(errors);
  buildApproaches();
  buildWaypoints();
  return errors.size() == before;
}

// Appends to each edge's lanes list without clearing it, so it relies on build() having just
// recreated edges_.
void RoadNetwork::buildLanes() {
  lanes_.clear();
  for (size_t ei = 0; ei < edges_.size(); ++ei) {
    NetEdge& e = edges_[ei];
    const double w = e.desc.laneWidth;
    auto add = [&](bool forward, int index, int count) {
      Lane l;
      l.edge = static_cast<int>(ei);
      l.forward = forward;
      l.index = index;
      l.kerbSide = index == count - 1;
      // Lane centres sit half a lane off the centre line. With 3.5 m lanes, F0 is at 1.75, F1 at
      // 5.25 and B0 at -1.75.
      l.offset = (forward ? 1.0 : -1.0) * (index + 0.5) * w;
      l.id = e.desc.id + (forward ? "/F" : "/B") + std::to_string(index);
      Vec2 a = e.pointAt(e.carriagewayStart(), l.offset),
           b = e.pointAt(e.carriagewayEnd(), l.offset);
      l.fromNode = forward ? e.from : e.to;
      l.toNode = forward ? e.to : e.from;
      // Backward lanes swap the two ends, so start -> end is the driving direction for every lane.
      l.start = forward ? a : b;
      l.end = forward ? b : a;
      e.lanes.push_back(static_cast<int>(lanes_.size()));
      lanes_.push_back(l);
    };
    for (int i = 0; i < e.desc.lanesForward; ++i) add(true, i, e.desc.lanesForward);
    for (int i = 0; i < e.desc.lanesBackward; ++i) add(false, i, e.desc.lanesBackward);
  }
}

// Links each arriving lane group to the leaving lanes of the node's streets, then reports lanes
// left without a successor or predecessor.
void RoadNetwork::connect(std::vector<std::string>& errors) {
  connections_.clear();
  // Lanes of one edge arriving at / leaving a node, centre line first.
  auto lanesAt = [&](int edge, int node, bool arriving) {
    std::vector<int> out;
    for (int l : edges_[edge].lanes)
      if ((arriving ? lanes_[l].toNode : lanes_[l].fromNode) == node) out.push_back(l);
    std::sort(out.begin(), out.end(),
              [&](int a, int b) { return lanes_[a].index < lanes_[b].index; });
    return out;
  };
  for (size_t ni = 0; ni < nodes_.size(); ++ni) {
    const NetNode& n = nodes_[ni];
    int node = static_cast<int>(ni);
    for (int inEdge : n.edges) {
      std::vector<int> in = lanesAt(inEdge, node, true);
      // A one-way street may have no lanes arriving here, or none leaving; skipping it also
      // protects the in[0] and out[0] reads below.
      if (in.empty()) continue;
      for (int outEdge : n.edges) {
        // Turning back into the same street is allowed only at a dead end, where there is no other
        // way on.
        if (outEdge == inEdge && n.kind != NodeKind::End) continue;
        std::vector<int> out = lanesAt(outEdge, node, false);
        if (out.empty()) continue;
        Vec2 dIn = lanes_[in[0]].direction(), dOut = lanes_[out[0]].direction();
        // Streets meet at near right angles, so the dot product is close to 1, 0 or -1 and 0.7
        // separates the cases clearly.
        Turn turn = dIn.dot(dOut) > 0.7           ? Turn::Straight
                    : dIn.dot(dOut) < -0.7        ? Turn::UTurn
                    : dOut.dot(dIn.rightOf()) > 0 ? Turn::Right
                                                  : Turn::Left;
        auto link = [&](int a, int b) { connections_.push_back({node, a, b, turn}); };
        switch (turn) {
          case Turn::Straight:
            // Surplus arriving lanes merge into the outermost leaving one: three into two gives 0
            // -> 0, 1 -> 1, 2 -> 1. One into two links only lane 0, so leaving lane 1 needs a turn
            // to feed it or is reported below.
            for (size_t i = 0; i < in.size(); ++i) link(in[i], out[std::min(i, out.size() - 1)]);
            break;
          case Turn::Right:
            // Right turns go from kerb lane to kerb lane; left turns and U-turns use the lanes
            // next to the centre line.
            link(in.back(), out.back());
            break;
          case Turn::Left:
          case Turn::UTurn:
            link(in.front(), out.front());
            break;
        }
      }
    }
  }
  std::vector<int> outgoing(lanes_.size(), 0), incoming(lanes_.size(), 0);
  for (const Connection& c : connections_) ++outgoing[c.fromLane], ++incoming[c.toLane];
  for (size_t l = 0; l < lanes_.size(); ++l) {
    if (!outgoing[l])
      errors.push_back("lane " + lanes_[l].id + ": no lane continues from its end at node " +
                       nodes_[lanes_[l].toNode].id);
    if (!incoming[l])
      errors.push_back("lane " + lanes_[l].id + ": no lane leads into it at node " +
                       nodes_[lanes_[l].fromNode].id);
  }
}

void RoadNetwork::buildApproaches() {
  approaches_.clear();
  for (size_t ni = 0; ni < nodes_.size(); ++ni) {
    const NetNode& n = nodes_[ni];
    if (!n.signals) continue;
    for (int arm = 0; arm < 4; ++arm) {
      int edge = n.arms[arm];
      if (edge < 0) continue;
      Approach a;
      a.node = static_cast<int>(ni);
      a.edge = edge;
      a.arm = arm;
      // Opposite arms share a group, so at a tee with streets on arms 0, 1 and 2, the first and
      // last are A and the middle one is B.
      a.group = arm % 2 == 0 ? 'A' : 'B';
      for (int l : edges_[edge].lanes)
        if (lanes_[l].toNode == a.node) a.lanes.push_back(l);
      // A street that only leads away from the junction has nothing to stop, so it gets no
      // approach.
      if (a.lanes.empty()) continue;
      std::sort(a.lanes.begin(), a.lanes.end(),
                [&](int x, int y) { return lanes_[x].index < lanes_[y].index; });
      const Lane& inner = lanes_[a.lanes.front()];
      const Lane& outer = lanes_[a.lanes.back()];
      double half = 0.5 * edges_[edge].desc.laneWidth;
      // Must be set before the stopPoint() calls, which read it.
      a.setback = stopLineSetback_;
      // Half a lane left of the innermost centre and half a lane right of the outermost: for 3.5 m
      // lanes centred at 1.75 and 5.25, the line spans 0 to 7 m.
      a.stopLineInner = a.stopPoint(inner) - inner.direction().rightOf() * half;
      a.stopLineOuter = a.stopPoint(outer) + outer.direction().rightOf() * half;
      approaches_.push_back(a);
    }
  }
}

void RoadNetwork::buildWaypoints() {
  waypoints_.clear();
  std::vector<int> first(lanes_.size()), last(lanes_.size());
  for (size_t li = 0; li < lanes_.size(); ++li) {
    const Lane& l = lanes_[li];
    double len = (l.end - l.start).length();
    // Rounds up so that no gap exceeds the spacing: 120 m gives 3 segments of 40 m and 4
    // waypoints. The small subtraction keeps rounding noise on an exact 100 m from adding a third
    // segment, and the minimum of 1 gives every lane two distinct entries.
    int segments = std::max(1, static_cast<int>(std::ceil(len / kWaypointSpacing - 1e-9)));
    first[li] = static_cast<int>(waypoints_.size());
    for (int i = 0; i <= segments; ++i) {
      Waypoint w;
      w.position = l.start + (l.end - l.start) * (static_cast<double>(i) / segments);
      w.lane = static_cast<int>(li);
      // The size is read before this waypoint is pushed, so size + 1 is the index of the one that
      // follows it. The lane's last waypoint gets its successors from the connections.
      if (i < segments) w.next.push_back(static_cast<int>(waypoints_.size()) + 1);
      waypoints_.push_back(w);
    }
    last[li] = static_cast<int>(waypoints_.size()) - 1;
  }
  // A separate pass, because a connection may lead to a lane whose waypoints come later in the
  // vector.
  for (const Connection& c : connections_)
    waypoints_[last[c.fromLane]].next.push_back(first[c.toLane]);
}

}  // namespace towngen
