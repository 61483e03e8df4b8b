/*
 * Turns the road network and the placed objects into one JSON document whose keys keep the order
 * of insertion. Inside the network, tables refer to each other by integer index; here nodes, edges
 * and lanes are referred to by their id strings, so a reader can join the sections without relying
 * on array order. Waypoints still refer to one another by number. Terminal, garage gate and main
 * street start are left out when not present, while the lists are written even when empty. Indices
 * are used unchecked, so the network and places must be complete before the call.
 */
#include "tools/towngen/graph_export.h"

#include "tools/towngen/json_format.h"

namespace towngen {

namespace {

using Json = nlohmann::ordered_json;

// Ground points are written as [x, y, z] with y = 0 (the road surface).
Json point(Vec2 p) {
  // The plane's z becomes the third number: (12.34567, -3) is written as [12.346, 0, -3.0].
  return Json::array({round3(p.x), 0, round3(p.z)});
}
Json direction(Vec2 d) {
  // Normalising first means (3, 4) is written as [0.6, 0, 0.8]. After rounding, other directions
  // may be only nearly of unit length.
  Vec2 n = d.normalized();
  return Json::array({round3(n.x), 0, round3(n.z)});
}
const char* sideText(Side s) {
  return s == Side::Right ? "right" : "left";
}

}  // namespace

Json exportGraph(const TownDescription& town, const RoadNetwork& net, const TownPlaces& places) {
  Json g;
  g["name"] = town.name;
  g["drivingSide"] = "right";
  g["units"] =
      "metres; points are [x, y, z] on the road surface; sides are seen from 'from' to 'to'";

  Json nodes = Json::array();
  for (const NetNode& n : net.nodes()) {
    Json j;
    j["id"] = n.id;
    j["position"] = point(n.position);
    j["kind"] = toString(n.kind);
    j["signals"] = n.signals;
    j["surface"] = n.surface == Surface::Asphalt ? "asphalt" : "gravel";
    j["padHalfSize"] = round3(n.padHalf);
    j["cornerRadius"] = round3(n.cornerRadius);
    Json edges = Json::array();
    for (int e : n.edges) edges.push_back(net.edges()[e].desc.id);
    j["edges"] = edges;
    nodes.push_back(j);
  }
  g["nodes"] = nodes;

  Json edges = Json::array();
  for (const NetEdge& e : net.edges()) {
    Json j;
    j["id"] = e.desc.id;
    j["from"] = net.nodes()[e.from].id;
    j["to"] = net.nodes()[e.to].id;
    // An edge without a street name has no "street" key at all, so readers must test for it.
    if (!e.desc.street.empty()) j["street"] = e.desc.street;
    j["surface"] = e.desc.surface == Surface::Asphalt ? "asphalt" : "gravel";
    j["length"] = round3(e.length);
    j["direction"] = direction(e.dir);
    j["laneWidth"] = round3(e.desc.laneWidth);
    j["speedLimit"] = round3(e.desc.speedLimit);
    j["kerbs"] = e.desc.kerbs;
    // Without kerbs the width is written as 0, whatever the description holds, so readers need not
    // check "kerbs" first.
    j["pavementWidth"] = e.desc.kerbs ? round3(e.desc.pavementWidth) : 0.0;
    // These are two distances along the edge, counted from its 'from' node, not points.
    j["carriageway"] = Json::array({round3(e.carriagewayStart()), round3(e.carriagewayEnd())});
    Json lanes = Json::array();
    for (int li : e.lanes) {
      const Lane& l = net.lanes()[li];
      Json lj;
      lj["id"] = l.id;
      lj["direction"] = l.forward ? "forward" : "backward";
      lj["index"] = l.index;
      lj["offset"] = round3(l.offset);
      lj["kerbSide"] = l.kerbSide;
      // The ends come from the lane's own nodes, not from the edge's 'from' and 'to', so a lane
      // can be followed without working out its direction first.
      lj["from"] = net.nodes()[l.fromNode].id;
      lj["to"] = net.nodes()[l.toNode].id;
      lj["start"] = point(l.start);
      lj["end"] = point(l.end);
      lanes.push_back(lj);
    }
    j["lanes"] = lanes;
    edges.push_back(j);
  }
  g["edges"] = edges;

  Json connections = Json::array();
  for (const Connection& c : net.connections())
    connections.push_back(Json{{"node", net.nodes()[c.node].id},
                               {"from", net.lanes()[c.fromLane].id},
                               {"to", net.lanes()[c.toLane].id},
                               {"turn", toString(c.turn)}});
  g["connections"] = connections;

  Json signals = Json::array();
  for (const Approach& a : net.approaches()) {
    Json lanes = Json::array();
    for (int l : a.lanes) lanes.push_back(net.lanes()[l].id);
    // The group is a single character, and the one-character string makes it text; a bare char
    // would be written as its number, 65 for 'A'.
    signals.push_back(
        Json{{"node", net.nodes()[a.node].id},
             {"edge", net.edges()[a.edge].desc.id},
             {"group", std::string(1, a.group)},
             {"lanes", lanes},
             {"stopLine", Json::array({point(a.stopLineInner), point(a.stopLineOuter)})},
             {"stopLineSetback", a.setback}});
  }
  g["signalApproaches"] = signals;

  Json stops = Json::array();
  for (const StopPlace& s : places.stops())
    stops.push_back(Json{{"id", s.id},
                         {"name", s.name},
                         {"edge", net.edges()[s.edge].desc.id},
                         {"side", sideText(s.side)},
                         {"at", round3(s.at)},
                         {"lane", net.lanes()[s.lane].id},
                         {"stopPoint", point(s.stopPoint)},
                         {"kerbPoint", point(s.kerbPoint)},
                         {"heading", direction(s.heading)}});
  g["stops"] = stops;

  const TerminalPlace& t = places.terminal();
  if (t.present) {
    // The bay is written as the two ends of its centre line plus its full width. With halfAlong 20
    // and halfAcross 2, the ends lie 40 m apart and bayWidth is 4. This relies on the heading
    // being a unit vector.
    Vec2 half = t.heading * t.bay.halfAlong;
    g["terminal"] =
        Json{{"name", t.name},
             {"edge", net.edges()[t.edge].desc.id},
             {"side", sideText(t.side)},
             {"bay", Json::array({point(t.bay.centre - half), point(t.bay.centre + half)})},
             {"bayWidth", round3(2 * t.bay.halfAcross)},
             {"spawn", point(t.spawn)},
             {"heading", direction(t.heading)}};
  }
  // The edge index is looked up only after the presence test, because a garage that was not placed
  // need not have a valid one. The same holds for the terminal and the start below.
  const GaragePlace& gg = places.garage();
  if (gg.present)
    g["garageGate"] = Json{{"edge", net.edges()[gg.edge].desc.id},
                           {"side", sideText(gg.side)},
                           {"gate", point(gg.gate)},
                           {"inward", direction(gg.inward)},
                           {"width", round3(gg.gateWidth)}};

  const StartPlace& start = places.mainStreetStart();
  if (start.present)
    g["mainStreetStart"] = Json{{"lane", net.lanes()[start.lane].id},
                                {"position", point(start.position)},
                                {"heading", direction(start.heading)}};

  Json pois = Json::array();
  for (const PoiPlace& p : places.pois())
    pois.push_back(
        Json{{"id", p.id}, {"name", p.name}, {"kind", p.kind}, {"position", point(p.position)}});
  g["pois"] = pois;

  Json waypoints = Json::array();
  // Neighbours are positions in this same array, so its order must stay the network's. GpsBuilder
  // numbers its P0, P1 ... children from the same list, which keeps both outputs in step.
  for (size_t i = 0; i < net.waypoints().size(); ++i) {
    const Waypoint& w = net.waypoints()[i];
    waypoints.push_back(Json{{"index", i},
                             {"position", point(w.position)},
                             {"lane", net.lanes()[w.lane].id},
                             {"neighbours", w.next}});
  }
  g["waypoints"] = waypoints;
  return g;
}

}  // namespace towngen
