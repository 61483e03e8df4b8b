/*
 * Turns the terminal, stops, garage, points of interest and start in a town description into
 * positions on an already built road network. Places are given as metres along an edge plus a
 * side, and become town coordinates through the edge's `pointAt`, with sideways offsets positive
 * to the right. The terminal and garage also record kerb cuts, which are compared with the stops
 * and each other at the end, so those checks must follow all the placing. Problems are collected
 * as messages rather than ending the work at the first one.
 */
#include "tools/towngen/town_places.h"

namespace towngen {

namespace {

std::string sideName(Side s) {
  return s == Side::Right ? "right" : "left";
}

// The part of an edge where kerbside places may go: clear of the junctions' corners.
bool withinKerbStretch(const NetEdge& e, const NetNode& from, const NetNode& to, double s0,
                       double s1) {
  // Both limits are inclusive, and each junction contributes its own pavement width. With a
  // carriageway from 8 to 92 and pavements of 2.5 and 3 at the two nodes, a place may occupy 10.5
  // to 89.
  return s0 >= e.carriagewayStart() + from.pavementWidth &&
         s1 <= e.carriagewayEnd() - to.pavementWidth;
}

}  // namespace

// Edges and nodes named in the description must exist in `net`, because the indices found are used
// directly. Results of an earlier call are dropped first. After a false return the places may be
// partly filled, so use them only on success.
bool TownPlaces::build(const TownDescription& town, const RoadNetwork& net,
                       std::vector<std::string>& errors) {
  // The caller's list may already hold messages; only those added from here on decide the result.
  size_t before = errors.size();
  cuts_.clear();
  stops_.clear();
  pois_.clear();
  terminal_ = {};
  garage_ = {};
  start_ = {};
  auto nodeOf = [&](int i) -> const NetNode& { return net.nodes()[i]; };

  if (town.terminal.present) {
    const TerminalDesc& d = town.terminal;
    int ei = net.findEdge(d.edge);
    const NetEdge& e = net.edges()[ei];
    TerminalPlace& t = terminal_;
    t.present = true;
    t.name = d.name;
    t.edge = ei;
    t.side = d.side;
    t.s0 = d.start;
    t.s1 = d.start + d.length;
    double sg = sideSign(d.side);
    double mid = 0.5 * (t.s0 + t.s1);
    if (!e.desc.kerbs) errors.push_back("terminal: the bay needs a kerbed street");
    if (!withinKerbStretch(e, nodeOf(e.from), nodeOf(e.to), t.s0, t.s1))
      errors.push_back("terminal: the bay does not fit between the junctions of " + e.desc.id);
    if (net.kerbLane(ei, d.side) < 0)
      errors.push_back("terminal: no lane runs along the " + sideName(d.side) + " side of " +
                       e.desc.id);
    // Bay, platform and building are stacked outwards from the kerb, each offset reaching the
    // middle of its strip. With a half width of 3.5, a bay of 3, a platform of 4 and a building 10
    // deep, the centres lie at 5, 8.5 and 18.5, the last including the 3 m yard.
    t.bay = {e.pointAt(mid, sg * (e.halfWidth + 0.5 * d.bayWidth)), 0.5 * d.length,
             0.5 * d.bayWidth, e.dir};
    double platformOffset = e.halfWidth + d.bayWidth + 0.5 * d.platformWidth;
    t.platform = {e.pointAt(mid, sg * platformOffset), 0.5 * d.length, 0.5 * d.platformWidth,
                  e.dir};
    double buildingOffset =
        e.halfWidth + d.bayWidth + d.platformWidth + kTerminalYard + 0.5 * d.buildingDepth;
    t.building = {e.pointAt(mid, sg * buildingOffset), 0.5 * d.buildingLength,
                  0.5 * d.buildingDepth, e.dir};
    t.buildingHeight = d.buildingHeight;
    // Traffic keeps to the right, so the left side of an edge is driven against its direction.
    t.heading = d.side == Side::Right ? e.dir : e.dir * -1.0;
    t.spawn = t.bay.centre;
    // The cut covers the bay's full length, not the building's, which may differ.
    cuts_.push_back({ei, d.side, t.s0, t.s1});
  }

  for (const StopDesc& d : town.stops) {
    StopPlace s;
    s.id = d.id;
    s.name = d.name.empty() ? d.id : d.name;
    s.edge = net.findEdge(d.edge);
    s.side = d.side;
    s.at = d.at;
    const NetEdge& e = net.edges()[s.edge];
    s.lane = net.kerbLane(s.edge, d.side);
    if (s.lane < 0) {
      errors.push_back("stop " + d.id + ": no lane runs along the " + sideName(d.side) +
                       " side of " + e.desc.id);
      // The lane index is needed below to look up the lane, so a stop without one is left out of
      // `stops_`; other faults are reported but the stop is kept.
      continue;
    }
    if (!e.desc.kerbs) errors.push_back("stop " + d.id + ": stops stand beside a kerb");
    // A 12 m bus stops with its front at the sign, so it needs that much kerb behind it.
    double reach = d.side == Side::Right ? -12.0 : 12.0;
    // On the right a stop at 50 needs kerb from 38 to 50; on the left, where buses run towards the
    // `from` node, it needs 50 to 62.
    double a = std::min(d.at, d.at + reach), b = std::max(d.at, d.at + reach);
    if (!withinKerbStretch(e, nodeOf(e.from), nodeOf(e.to), a, b))
      errors.push_back("stop " + d.id + ": too close to a junction of " + e.desc.id);
    // The bus waits at the stop short of the stop line of the signals it drives towards.
    const int ahead = d.side == Side::Right ? e.to : e.from;
    // Distance still to drive, not distance along the edge: on a carriageway from 10 to 90, a stop
    // at 85 has 5 m left on the right side but 75 m on the left.
    const double toJunction =
        d.side == Side::Right ? e.carriagewayEnd() - d.at : d.at - e.carriagewayStart();
    if (net.nodes()[ahead].signals && toJunction < town.stopLineSetback)
      errors.push_back("stop " + d.id + ": past the stop line of the signals at " +
                       net.nodes()[ahead].id);
    double sg = sideSign(d.side);
    const Lane& lane = net.lanes()[s.lane];
    s.stopPoint = e.pointAt(d.at, lane.offset);
    s.kerbPoint = e.pointAt(d.at, sg * e.halfWidth);
    s.signPoint = e.pointAt(d.at, sg * (e.halfWidth + 0.6 * e.desc.pavementWidth));
    s.heading = lane.direction();
    stops_.push_back(s);
  }

  if (town.garage.present) {
    const GarageDesc& d = town.garage;
    GaragePlace& g = garage_;
    g.present = true;
    g.edge = net.findEdge(d.edge);
    g.side = d.side;
    g.at = d.at;
    g.gateWidth = d.gateWidth;
    g.height = d.height;
    const NetEdge& e = net.edges()[g.edge];
    double sg = sideSign(d.side);
    g.inward = e.right * sg;
    double half = 0.5 * d.frontage;
    if (!e.desc.kerbs) errors.push_back("garage: the gate needs a kerbed street");
    if (!withinKerbStretch(e, nodeOf(e.from), nodeOf(e.to), d.at - half, d.at + half))
      errors.push_back("garage: the building does not fit between the junctions of " + e.desc.id);
    // The front is measured from the edge's centre line. A half width of 3.5 and a pavement of 2.5
    // put it at 8 with the 2 m apron, so the driveway spans 3.5 to 8, centred on 5.75.
    double front = e.halfWidth + e.desc.pavementWidth + kGarageApron;
    g.gate = e.pointAt(d.at, sg * front);
    // One metre more than the gate on either side: a 6 m gate gives an 8 m driveway and cut. The
    // rest of the frontage keeps its kerb, though the whole frontage must fit between the
    // junctions.
    double cutHalf = 0.5 * d.gateWidth + 1.0;
    g.driveway = {e.pointAt(d.at, sg * (e.halfWidth + 0.5 * (front - e.halfWidth))), cutHalf,
                  0.5 * (front - e.halfWidth), e.dir};
    g.building = {e.pointAt(d.at, sg * (front + 0.5 * d.depth)), half, 0.5 * d.depth, e.dir};
    cuts_.push_back({g.edge, d.side, d.at - cutHalf, d.at + cutHalf});
  }

  for (const PoiDesc& d : town.pois) {
    PoiPlace p{d.id, d.name.empty() ? d.id : d.name, d.kind, {}};
    // A node takes precedence; the block is consulted only when no node is named.
    if (!d.node.empty()) {
      p.position = nodeOf(net.findNode(d.node)).position;
    } else {
      for (const BlockDesc& b : town.blocks) {
        if (b.id != d.block) continue;
        Vec2 sum;
        for (const std::string& c : b.corners) sum = sum + nodeOf(net.findNode(c)).position;
        // The plain average of the corner positions, not weighted by area, so extra corners along
        // one side pull the point towards it.
        p.position = sum * (1.0 / static_cast<double>(b.corners.size()));
      }
    }
    pois_.push_back(p);
  }

  if (town.mainStreetStart.present) {
    const StartDesc& d = town.mainStreetStart;
    int ei = net.findEdge(d.edge);
    const NetEdge& e = net.edges()[ei];
    start_.present = true;
    start_.lane = net.kerbLane(ei, d.side);
    if (start_.lane < 0) {
      errors.push_back("mainStreetStart: no lane runs along the " + sideName(d.side) + " side of " +
                       e.desc.id);
    } else {
      const Lane& lane = net.lanes()[start_.lane];
      // Looser than the test for kerbside places: the start is on the lane itself, so it may lie
      // right up to either end of the carriageway.
      if (d.at < e.carriagewayStart() || d.at > e.carriagewayEnd())
        errors.push_back("mainStreetStart: not on the carriageway of " + e.desc.id);
      start_.position = e.pointAt(d.at, lane.offset);
      start_.heading = lane.direction();
    }
  }

  // A stop in a stretch without kerb (the bay, the driveway) would have no kerb to stop at.
  for (const StopPlace& s : stops_)
    for (const SideCut& c : cuts_)
      if (c.edge == s.edge && c.side == s.side && s.at > c.s0 - 12 && s.at < c.s1 + 12)
        errors.push_back("stop " + s.id +
                         ": on the stretch of the terminal bay or the garage driveway");

  // Two places may not claim the same stretch of kerb.
  for (size_t i = 0; i < cuts_.size(); ++i)
    for (size_t j = i + 1; j < cuts_.size(); ++j)
      if (cuts_[i].edge == cuts_[j].edge && cuts_[i].side == cuts_[j].side &&
          cuts_[i].s0 < cuts_[j].s1 && cuts_[j].s0 < cuts_[i].s1)
        errors.push_back("edge " + net.edges()[cuts_[i].edge].desc.id +
                         ": the terminal bay and the garage driveway overlap");
  return errors.size() == before;
}

}  // namespace towngen
