#include "tools/towngen/traffic_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/towngen/object_factory.h"

namespace towngen {

namespace {

using Json = nlohmann::ordered_json;
using schema::Primitive;

constexpr double kPi = 3.14159265358979323846;

double cross(Vec2 a, Vec2 b) {
  return a.x * b.z - a.z * b.x;
}

// Object names may not hold '/', which separates the parts of a scene path.
std::string objectName(std::string s) {
  std::replace(s.begin(), s.end(), '/', '_');
  return s;
}

std::string pointName(int index) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "P%02d", index);
  return buf;
}

}  // namespace

const std::vector<std::string>& TrafficBuilder::vehicleTemplates() {
  static const std::vector<std::string> templates = {
      "Templates/TrafficCar", "Templates/TrafficCarSmall", "Templates/TrafficVan"};
  return templates;
}

bool TrafficBuilder::breaksChains(int node) const {
  const NodeKind k = ctx_.net.nodes()[size_t(node)].kind;
  return k == NodeKind::End || k == NodeKind::Tee || k == NodeKind::Cross;
}

std::vector<TrafficBuilder::PointSpec> TrafficBuilder::lanePoints(int laneIndex, bool first,
                                                                  bool last) const {
  const Lane& lane = ctx_.net.lanes()[size_t(laneIndex)];
  const NetEdge& edge = ctx_.net.edges()[size_t(lane.edge)];
  const Vec2 d = lane.direction();
  const double length = (lane.end - lane.start).length();
  const int limit = static_cast<int>(std::lround(edge.desc.speedLimit));
  std::vector<PointSpec> out;
  double s0 = length > kEntryOffset + 4 ? kEntryOffset : length / 3;
  if (!first) s0 = std::min(s0, 2.0);
  // The slow zone before the junction. A car brakes for a limit only within 5 m of its point
  // and cannot pass the point until it is slow enough, so the limits come down in steps and
  // stay close together (a car speeds up again between points); the wider reach of the first
  // ones lets a car that is still braking count them as reached once it is slow enough.
  std::vector<PointSpec> zone;
  for (const SlowPoint& z : kSlowZone)
    if (length - z.before > s0 + 3)
      zone.push_back({lane.start + d * (length - z.before), z.speed, z.reach, false});
  const double interiorEnd = zone.empty() ? length - 2 : length - kSlowZone[0].before - 4;
  const int steps = std::max(1, static_cast<int>(std::ceil((interiorEnd - s0) / kPointSpacing)));
  for (int i = 0; i < steps && interiorEnd > s0; ++i) {
    const double s = s0 + (interiorEnd - s0) * i / steps;
    out.push_back({lane.start + d * s, limit, 1, false});
  }
  if (out.empty()) out.push_back({lane.start + d * s0, limit, 1, false});
  for (const PointSpec& p : zone) out.push_back(p);
  if (last) out.push_back({lane.end + d * kCrossingPastStopLine, kRightTurnSpeed, 1, false});
  return out;
}

std::vector<TrafficBuilder::PointSpec> TrafficBuilder::turnPoints(int fromLane, int toLane,
                                                                  int turnKind) const {
  const Lane& a = ctx_.net.lanes()[size_t(fromLane)];
  const Lane& b = ctx_.net.lanes()[size_t(toLane)];
  const Turn turn = static_cast<Turn>(turnKind);
  const Vec2 da = a.direction(), db = b.direction();
  const int exitLimit =
      static_cast<int>(std::lround(ctx_.net.edges()[size_t(b.edge)].desc.speedLimit));
  if (turn == Turn::UTurn) return loopPoints(fromLane, toLane);
  const double denom = cross(da, db);
  if (turn == Turn::Straight || std::fabs(denom) < 1e-6) {
    // Straight over the junction: a point every few metres keeps a car on its lane while it
    // picks up speed again.
    std::vector<PointSpec> out;
    const double across = (b.start - a.end).length();
    const int steps = std::max(1, static_cast<int>(std::ceil(across / kStraightSpacing)));
    for (int i = 1; i < steps; ++i)
      out.push_back({a.end + (b.start - a.end) * (double(i) / steps), kStraightSpeed, 1, false});
    out.push_back({b.start + db * 1.5, exitLimit, 1, false});
    return out;
  }
  // The arc tangent to both lane centre lines, with its tangent points r before and after the
  // lines' intersection. Right turns keep well clear of the kerb corner; a left turn runs
  // round the same centre as the right turn of the opposite direction, so that the two keep a
  // lane's width apart all the way round.
  const double t = cross(b.start - a.end, db) / denom;
  const Vec2 x = a.end + da * t;
  const double room = std::min(t, (b.start - x).length());
  const double lateral = std::fabs(a.offset) + std::fabs(b.offset);
  const double r = turn == Turn::Right ? std::clamp(room, 4.0, kRightTurnRadius)
                                       : std::clamp(kRightTurnRadius + lateral, 6.0, room);
  const Vec2 n = (db - da * da.dot(db)).normalized();
  const Vec2 t1 = x - da * r;
  const Vec2 centre = t1 + n * r;
  const int speed = turn == Turn::Right ? kRightTurnSpeed : kLeftTurnSpeed;
  std::vector<PointSpec> out;
  // Points a few degrees apart: a car steers toward its next point and would otherwise cut
  // the corner between sparse ones (onto the opposite lane, in a left turn).
  const int steps = std::max(2, static_cast<int>(std::ceil(r * kPi / 2 / kArcSpacing)));
  for (int i = 1; i < steps; ++i) {
    const double ang = kPi / 2 * i / steps;
    out.push_back({centre - n * (r * std::cos(ang)) + da * (r * std::sin(ang)), speed, 1, false});
  }
  out.push_back({x + db * r, speed, 1, false});
  out.push_back({x + db * (r + 4), speed, 1, false});
  return out;
}

std::vector<TrafficBuilder::PointSpec> TrafficBuilder::loopPoints(int fromLane, int toLane) const {
  // A turning loop past the dead end: veer right, then round to the left onto the lane back.
  const Lane& a = ctx_.net.lanes()[size_t(fromLane)];
  const Lane& b = ctx_.net.lanes()[size_t(toLane)];
  const Vec2 u = a.direction(), w = u.rightOf();
  const double la = std::fabs(a.offset), lb = std::fabs(b.offset);
  const double radius = 5;
  const double veer = std::max(0.0, 2 * radius - la - lb);
  const double cw = la + veer - radius;  // lateral of the loop's centre
  auto at = [&](double along, double lateral) { return a.end + u * along + w * lateral; };
  const double s45 = radius * std::sin(kPi / 4);
  const std::vector<Vec2> pts = {at(3, la + 0.3 * veer),
                                 at(6, la + 0.8 * veer),
                                 at(8, la + veer),
                                 at(8 + s45, cw + s45),
                                 at(8 + radius, cw),
                                 at(8 + s45, cw - s45),
                                 at(8, cw - radius),
                                 at(4, -lb),
                                 b.start + b.direction() * 1.5};
  std::vector<PointSpec> out;
  for (const Vec2& p : pts) out.push_back({p, kLoopSpeed, 1, false});
  return out;
}

void TrafficBuilder::buildChains() {
  const auto& lanes = ctx_.net.lanes();
  const auto& connections = ctx_.net.connections();
  chainOfFirstLane_.assign(lanes.size(), -1);
  chainOfLastLane_.assign(lanes.size(), -1);
  for (size_t li = 0; li < lanes.size(); ++li) {
    if (!breaksChains(lanes[li].fromNode)) continue;
    Chain c;
    c.name = "L_" + objectName(lanes[li].id);
    c.lanes.push_back(static_cast<int>(li));
    std::vector<int> turns;
    int cur = static_cast<int>(li);
    while (!breaksChains(lanes[size_t(cur)].toNode) && c.lanes.size() <= lanes.size()) {
      int next = -1, turn = 0;
      for (const Connection& cn : connections)
        if (cn.fromLane == cur && cn.turn != Turn::UTurn) {
          next = cn.toLane;
          turn = static_cast<int>(cn.turn);
          break;
        }
      if (next < 0) break;
      c.lanes.push_back(next);
      turns.push_back(turn);
      cur = next;
    }
    c.endNode = lanes[size_t(cur)].toNode;
    for (size_t i = 0; i < c.lanes.size(); ++i) {
      const bool last = i + 1 == c.lanes.size();
      for (const PointSpec& p : lanePoints(c.lanes[i], i == 0, last)) c.points.push_back(p);
      if (!last)
        for (const PointSpec& p : turnPoints(c.lanes[i], c.lanes[i + 1], turns[i]))
          c.points.push_back(p);
    }
    for (size_t i = 1; i < c.points.size(); ++i)
      c.length += (c.points[i].at - c.points[i - 1].at).length();
    chainOfFirstLane_[li] = static_cast<int>(chains_.size());
    chainOfLastLane_[size_t(cur)] = static_cast<int>(chains_.size());
    chains_.push_back(std::move(c));
  }
}

void TrafficBuilder::buildConnectors() {
  const auto& connections = ctx_.net.connections();
  const auto& lanes = ctx_.net.lanes();
  for (size_t ci = 0; ci < connections.size(); ++ci) {
    const Connection& cn = connections[ci];
    if (!breaksChains(cn.node)) continue;
    const int from = chainOfLastLane_[size_t(cn.fromLane)];
    const int to = chainOfFirstLane_[size_t(cn.toLane)];
    if (from < 0 || to < 0) continue;
    Connector k;
    k.name = "T_" + ctx_.net.nodes()[size_t(cn.node)].id + "_" +
             objectName(lanes[size_t(cn.fromLane)].id) + "_" +
             objectName(lanes[size_t(cn.toLane)].id);
    k.node = cn.node;
    k.fromChain = from;
    k.toChain = to;
    k.connection = static_cast<int>(ci);
    k.points = turnPoints(cn.fromLane, cn.toLane, static_cast<int>(cn.turn));
    chains_[size_t(from)].connectorsOut.push_back(static_cast<int>(connectors_.size()));
    chains_[size_t(to)].connectorsIn.push_back(static_cast<int>(connectors_.size()));
    connectors_.push_back(std::move(k));
  }
}

bool TrafficBuilder::sharesCorner(const Chain& a, const Chain& b) const {
  const auto& lanes = ctx_.net.lanes();
  for (size_t i = 0; i + 1 < a.lanes.size(); ++i)
    for (size_t j = 0; j + 1 < b.lanes.size(); ++j)
      if (lanes[size_t(a.lanes[i])].toNode == lanes[size_t(b.lanes[j])].toNode) return true;
  return false;
}

std::string TrafficBuilder::pathRef(const std::string& pathName) const {
  return "@Traffic/Paths/" + pathName + "#TRX_Path";
}

std::string TrafficBuilder::pointRef(const std::string& pathName, int index) const {
  return "@Traffic/Paths/" + pathName + "/" + pointName(index) + "#TRX_PathPoint";
}

SceneObject TrafficBuilder::pathObject(const std::string& name,
                                       const std::vector<PointSpec>& points,
                                       const std::vector<std::string>& detects,
                                       const std::vector<std::string>& crossingTargets) const {
  SceneObject path(name);
  if (!points.empty()) path.position = {points[0].at.x, Levels::kRoadTop, points[0].at.z};
  Json c{{"type", "TRX_Path"}};
  if (!detects.empty()) {
    Json refs = Json::array();
    for (const std::string& d : detects) refs.push_back(pathRef(d));
    c["pathsDetect"] = refs;
  }
  path.components.push_back(c);
  for (size_t i = 0; i < points.size(); ++i) {
    const PointSpec& p = points[i];
    SceneObject o(pointName(static_cast<int>(i)));
    o.position = {p.at.x - path.position.x, Levels::kRoadTop, p.at.z - path.position.z};
    Json pc{{"type", "TRX_PathPoint"}};
    if (p.maxSpeed) pc["MaxSpeed"] = p.maxSpeed;
    if (p.distanceMultiple != 1) pc["DistanceMultiple"] = p.distanceMultiple;
    const bool lastPoint = i + 1 == points.size();
    if (p.brakeZone || (lastPoint && crossingTargets.empty())) pc["BrakeZone"] = true;
    o.components.push_back(pc);
    if (lastPoint && !crossingTargets.empty()) {
      Json targets = Json::array();
      for (const std::string& t : crossingTargets) targets.push_back(t);
      o.components.push_back(Json{{"type", "TRX_PathCrossing"}, {"Points", targets}});
    }
    path.add(std::move(o));
  }
  return path;
}

SceneObject TrafficBuilder::signal(int approachIndex, int laneIndex,
                                   const std::string& objectPath) {
  const Approach& ap = ctx_.net.approaches()[size_t(approachIndex)];
  const Lane& lane = ctx_.net.lanes()[size_t(laneIndex)];
  const NetEdge& edge = ctx_.net.edges()[size_t(lane.edge)];
  const Vec2 d = lane.direction();
  const double laneWidth = edge.desc.laneWidth;
  const Vec2 stopAt = ap.stopPoint(lane);
  SceneObject s = makeMarker("Signal_" + objectName(lane.id), stopAt, Levels::kRoadTop, d);
  s.layer = kSignalLayer;
  // The red stop box across the lane at the stop line; the rays run at about 0.75 m.
  s.components.push_back(Json{{"type", "BoxCollider"},
                              {"isTrigger", true},
                              {"center", Json::array({0, 1.0, 0})},
                              {"size", Json::array({laneWidth - 0.3, 2.0, 0.5})}});
  // The lit lenses of the signal-head model, switched by the lights.
  Json tl{{"type", "TRX_TrafficLights"},
          {"Light_Green", "@" + objectPath + "/Head/Green/Lit"},
          {"Light_Red", "@" + objectPath + "/Head/Red/Lit"}};
  // Every car stops for it: a car waiting at the line may already have chosen its turn, and
  // its turn's path is not the approach's (a signal restricted to one path would let it go).
  s.components.push_back(tl);

  // The head stands on the pavement at the kerb end of the stop line, facing the traffic.
  const Vec2 kerbward = (ap.stopLineOuter - ap.stopLineInner).normalized();
  const Vec2 poleAt = ap.stopLineOuter + kerbward * 0.6;
  const Vec3d local = toLocal(stopAt, d, poleAt, 0);
  const double h = 3.0;
  s.add(makePart("Pole", Primitive::Cylinder, {local.x, 0.5 * h, local.z}, {0.14, h, 0.14},
                 ctx_.materials.metal(), true))
      .isStatic = true;
  SceneObject head("Head");
  head.model = "models/town_signal_head.glb";
  head.position = {local.x, h + 0.4, local.z + 0.12};
  head.rotation = {0, 180, 0};  // the model's lamps face its +z, the oncoming traffic here
  for (const char* lamp : {"Red/Lit", "Amber/Lit", "Green/Lit"})
    head.nodes[lamp] = Json{{"active", false}};
  // What never changes joins the static batches; the lit lenses switch on their own.
  for (const char* part : {"Housing", "Visors", "Red/Off", "Amber/Off", "Green/Off"})
    head.nodes[part] = Json{{"static", true}};
  s.add(std::move(head));
  return s;
}

SceneObject TrafficBuilder::junctions() {
  SceneObject root("Junctions");
  const auto& nodes = ctx_.net.nodes();
  for (size_t ni = 0; ni < nodes.size(); ++ni) {
    if (!nodes[ni].signals) continue;
    // At the origin: the signals are placed in town coordinates.
    SceneObject j(nodes[ni].id);
    Json groupA = Json::array(), groupB = Json::array();
    const std::string base = "Traffic/Junctions/" + nodes[ni].id;
    const auto& approaches = ctx_.net.approaches();
    for (size_t ai = 0; ai < approaches.size(); ++ai) {
      if (approaches[ai].node != static_cast<int>(ni)) continue;
      for (int lane : approaches[ai].lanes) {
        const std::string name = "Signal_" + objectName(ctx_.net.lanes()[size_t(lane)].id);
        const std::string objectPath = base + "/" + name;
        j.add(signal(static_cast<int>(ai), lane, objectPath));
        (approaches[ai].group == 'A' ? groupA : groupB)
            .push_back("@" + objectPath + "#TRX_TrafficLights");
      }
    }
    j.components.push_back(Json{{"type", "TRX_TrafficLightControl"},
                                {"trafficLights_A", groupA},
                                {"trafficLights_B", groupB},
                                {"timer", kLightPhaseSeconds}});
    root.add(std::move(j));
  }
  return root;
}

SceneObject TrafficBuilder::spawners() const {
  SceneObject root("Spawners");
  Json templates = Json::array();
  for (const std::string& t : vehicleTemplates()) templates.push_back(t);
  for (const Chain& c : chains_) {
    if (c.length < kMinSpawnChainLength || c.points.size() < 4) continue;
    const Vec2 at = c.points[1].at;
    const Vec2 heading = (c.points[2].at - c.points[1].at).normalized();
    SceneObject s = makeMarker("Spawn_" + c.name.substr(2), at, kSpawnHeight, heading);
    s.tag = "SpawnAI";
    s.layer = kTriggerLayer;
    s.components.push_back(
        Json{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Json::array({2.6, 1.6, 7.0})}});
    s.components.push_back(Json{{"type", "SpawnCars"},
                                {"Cars", templates},
                                {"Path", pathRef(c.name)},
                                {"op", "@Traffic/Options#Options"},
                                {"max_distance", kSpawnMaxDistance}});
    root.add(std::move(s));
  }
  return root;
}

SceneObject TrafficBuilder::build() {
  buildChains();
  buildConnectors();
  SceneObject traffic("Traffic");
  SceneObject options("Options");
  options.components.push_back(Json{{"type", "Options"}, {"MaxCars", kMaxCars}});
  traffic.add(std::move(options));

  SceneObject paths("Paths");
  for (const Chain& c : chains_) {
    std::vector<std::string> detects, targets;
    for (int k : c.connectorsOut) {
      detects.push_back(connectors_[size_t(k)].name);
      targets.push_back(pointRef(connectors_[size_t(k)].name, 0));
    }
    for (int k : c.connectorsIn) detects.push_back(connectors_[size_t(k)].name);
    // Chains that turn through the same corner meet there.
    for (const Chain& o : chains_)
      if (&o != &c && sharesCorner(c, o)) detects.push_back(o.name);
    paths.add(pathObject(c.name, c.points, detects, targets));
  }
  for (const Connector& k : connectors_) {
    // Cars ahead on the exit, every other movement through the same junction, and the cars
    // waiting on its approaches (a turn that runs wide must not drive into them).
    std::vector<std::string> detects = {chains_[size_t(k.toChain)].name};
    for (const Connector& o : connectors_)
      if (o.node == k.node && o.name != k.name) detects.push_back(o.name);
    for (const Chain& c : chains_)
      if (c.endNode == k.node && &c != &chains_[size_t(k.fromChain)]) detects.push_back(c.name);
    paths.add(
        pathObject(k.name, k.points, detects, {pointRef(chains_[size_t(k.toChain)].name, 0)}));
  }
  traffic.add(std::move(paths));
  traffic.add(junctions());
  traffic.add(spawners());
  return traffic;
}

}  // namespace towngen
