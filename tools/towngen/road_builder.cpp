#include "tools/towngen/road_builder.h"

#include <algorithm>

#include "tools/towngen/object_factory.h"

namespace towngen {

namespace {

constexpr double kSlabThickness = Levels::kRoadTop - Levels::kSlabBottom;  // m
constexpr double kMarkingThickness = 0.01;                                 // m of paint
constexpr double kStopLineDepth = 0.4;                                     // m along the lane

const char* groundTag(Surface s) {
  return s == Surface::Asphalt ? "Asphalt" : "Gravel";
}
TownMaterials::Ground groundKind(Surface s) {
  return s == Surface::Asphalt ? TownMaterials::Ground::Asphalt : TownMaterials::Ground::Gravel;
}

// [a, b] with the cut stretches removed, as ordered pieces at least `minLength` long.
std::vector<std::pair<double, double>> subtract(double a, double b,
                                                std::vector<std::pair<double, double>> cuts,
                                                double minLength) {
  std::sort(cuts.begin(), cuts.end());
  std::vector<std::pair<double, double>> out;
  double cursor = a;
  for (auto [c0, c1] : cuts) {
    if (c1 <= cursor || c0 >= b) continue;
    if (c0 - cursor >= minLength) out.push_back({cursor, c0});
    cursor = std::max(cursor, c1);
  }
  if (b - cursor >= minLength) out.push_back({cursor, b});
  return out;
}

}  // namespace

SceneObject RoadBuilder::build() {
  SceneObject roads("Roads");
  roads.isStatic = true;
  SceneObject& edges = roads.add(SceneObject("Edges"));
  for (size_t e = 0; e < ctx_.net.edges().size(); ++e) edges.add(buildEdge(static_cast<int>(e)));
  SceneObject& junctions = roads.add(SceneObject("Junctions"));
  for (size_t n = 0; n < ctx_.net.nodes().size(); ++n)
    junctions.add(buildJunction(static_cast<int>(n)));
  roads.add(buildStopLines());
  return roads;
}

SceneObject RoadBuilder::buildEdge(int index) {
  const NetEdge& e = ctx_.net.edges()[index];
  SceneObject group(e.desc.id);
  double s0 = e.carriagewayStart(), s1 = e.carriagewayEnd();
  double length = s1 - s0, width = 2 * e.halfWidth;
  Vec2 centre = e.pointAt(0.5 * (s0 + s1), 0);
  std::string material =
      e.desc.surface == Surface::Asphalt
          ? ctx_.materials.road(e.desc.lanesForward, e.desc.lanesBackward, e.desc.laneWidth, length)
          : ctx_.materials.gravel(width, length);
  group.add(makeBox("Carriageway", centre, Levels::kRoadTop - 0.5 * kSlabThickness, e.dir,
                    {width, kSlabThickness, length}, material, true, groundTag(e.desc.surface),
                    ctx_.materials.surface(groundKind(e.desc.surface))));
  ctx_.roadways.push_back(footprintOf(centre, e.dir, width, length));
  if (e.desc.kerbs) {
    addPavementSide(group, index, Side::Right);
    addPavementSide(group, index, Side::Left);
  }
  if (ctx_.places.terminal().present && ctx_.places.terminal().edge == index) addTerminalBay(group);
  if (ctx_.places.garage().present && ctx_.places.garage().edge == index) addDriveway(group);
  return group;
}

void RoadBuilder::addPavementSide(SceneObject& group, int index, Side side) {
  const NetEdge& e = ctx_.net.edges()[index];
  const double pw = e.desc.pavementWidth, kh = ctx_.town.kerbHeight, sg = sideSign(side);
  const double a = e.carriagewayStart() + ctx_.net.nodes()[e.from].pavementWidth;
  const double b = e.carriagewayEnd() - ctx_.net.nodes()[e.to].pavementWidth;
  std::vector<std::pair<double, double>> cuts;
  for (const SideCut& c : ctx_.places.cuts())
    if (c.edge == index && c.side == side) cuts.push_back({c.s0, c.s1});
  const double slab = kh - Levels::kSlabBottom;
  const std::string sideName = side == Side::Right ? "Right" : "Left";
  const std::string concrete = ctx_.materials.surface(TownMaterials::Ground::Concrete);
  int piece = 0;
  for (auto [p0, p1] : subtract(a, b, cuts, 0.5)) {
    std::string suffix = sideName + (piece ? std::to_string(piece) : "");
    double len = p1 - p0, mid = 0.5 * (p0 + p1);
    Vec2 kerbAt = e.pointAt(mid, sg * (e.halfWidth + 0.5 * Levels::kKerbWidth));
    group.add(makeBox("Kerb" + suffix, kerbAt, Levels::kSlabBottom + 0.5 * slab, e.dir,
                      {Levels::kKerbWidth, slab, len}, ctx_.materials.kerb(), true, {}, concrete));
    double walk = pw - Levels::kKerbWidth;
    Vec2 walkAt = e.pointAt(mid, sg * (e.halfWidth + Levels::kKerbWidth + 0.5 * walk));
    group.add(makeBox("Pavement" + suffix, walkAt, Levels::kSlabBottom + 0.5 * slab, e.dir,
                      {walk, slab, len}, ctx_.materials.pavement(walk, len), true, {}, concrete));
    ctx_.walkways.push_back(
        footprintOf(e.pointAt(mid, sg * (e.halfWidth + 0.5 * pw)), e.dir, pw, len));
    ++piece;
  }
}

void RoadBuilder::addTerminalBay(SceneObject& group) {
  const TerminalPlace& t = ctx_.places.terminal();
  const NetEdge& e = ctx_.net.edges()[t.edge];
  const double kh = ctx_.town.kerbHeight, slab = kh - Levels::kSlabBottom, sg = sideSign(t.side);
  double len = t.s1 - t.s0, mid = 0.5 * (t.s0 + t.s1);
  double bayWidth = 2 * t.bay.halfAcross, platformWidth = 2 * t.platform.halfAcross;
  group.add(makeBox("TerminalBay", t.bay.centre, Levels::kRoadTop - 0.5 * kSlabThickness, e.dir,
                    {bayWidth, kSlabThickness, len}, ctx_.materials.asphalt(bayWidth, len), true,
                    "Asphalt", ctx_.materials.surface(TownMaterials::Ground::Asphalt)));
  ctx_.roadways.push_back(t.bay);
  Vec2 kerbAt = e.pointAt(mid, sg * (e.halfWidth + bayWidth + 0.5 * Levels::kKerbWidth));
  const std::string concrete = ctx_.materials.surface(TownMaterials::Ground::Concrete);
  group.add(makeBox("PlatformKerb", kerbAt, Levels::kSlabBottom + 0.5 * slab, e.dir,
                    {Levels::kKerbWidth, slab, len}, ctx_.materials.kerb(), true, {}, concrete));
  double walk = platformWidth - Levels::kKerbWidth;
  Vec2 walkAt = e.pointAt(mid, sg * (e.halfWidth + bayWidth + Levels::kKerbWidth + 0.5 * walk));
  group.add(makeBox("Platform", walkAt, Levels::kSlabBottom + 0.5 * slab, e.dir, {walk, slab, len},
                    ctx_.materials.pavement(walk, len), true, {}, concrete));
  ctx_.walkways.push_back(t.platform);
}

void RoadBuilder::addDriveway(SceneObject& group) {
  const GaragePlace& g = ctx_.places.garage();
  const NetEdge& e = ctx_.net.edges()[g.edge];
  double across = 2 * g.driveway.halfAlong, depth = 2 * g.driveway.halfAcross;
  group.add(makeBox("Driveway", g.driveway.centre, Levels::kRoadTop - 0.5 * kSlabThickness, e.dir,
                    {depth, kSlabThickness, across}, ctx_.materials.asphalt(depth, across), true,
                    "Asphalt", ctx_.materials.surface(TownMaterials::Ground::Asphalt)));
  ctx_.roadways.push_back(g.driveway);
}

SceneObject RoadBuilder::buildJunction(int index) {
  const NetNode& n = ctx_.net.nodes()[index];
  SceneObject group(n.id);
  const double h = n.padHalf, p = n.pavementWidth, kh = ctx_.town.kerbHeight;
  const std::string padMaterial = n.surface == Surface::Asphalt
                                      ? ctx_.materials.asphalt(2 * h, 2 * h)
                                      : ctx_.materials.gravel(2 * h, 2 * h);
  group.add(makeBox("Pad", n.position, Levels::kRoadTop - 0.5 * kSlabThickness, n.axis,
                    {2 * h, kSlabThickness, 2 * h}, padMaterial, true, groundTag(n.surface),
                    ctx_.materials.surface(groundKind(n.surface))));
  ctx_.roadways.push_back(footprintOf(n.position, n.axis, 2 * h, 2 * h));
  if (p <= 0) return group;
  const double slab = kh - Levels::kSlabBottom;
  const std::string concrete = ctx_.materials.surface(TownMaterials::Ground::Concrete);
  for (int k = 0; k < 4; ++k) {
    Vec2 corner = n.position + (n.armDirection(k) + n.armDirection(k + 1)) * (h + 0.5 * p);
    group.add(makeBox("Corner" + std::to_string(k), corner, Levels::kSlabBottom + 0.5 * slab,
                      n.axis, {p, slab, p}, ctx_.materials.pavement(p, p), true, {}, concrete));
    ctx_.walkways.push_back(footprintOf(corner, n.axis, p, p));
  }
  for (int k = 0; k < 4; ++k) {
    if (n.arms[k] >= 0) continue;
    Vec2 dir = n.armDirection(k);
    Vec2 at = n.position + dir * (h + 0.5 * p);
    // The strip closes the pad's open side: its kerb faces the pad.
    Vec2 kerbAt = n.position + dir * (h + 0.5 * Levels::kKerbWidth);
    group.add(makeBox("SideKerb" + std::to_string(k), kerbAt, Levels::kSlabBottom + 0.5 * slab, dir,
                      {2 * h, slab, Levels::kKerbWidth}, ctx_.materials.kerb(), true, {},
                      concrete));
    double walk = p - Levels::kKerbWidth;
    Vec2 walkAt = n.position + dir * (h + Levels::kKerbWidth + 0.5 * walk);
    group.add(makeBox("Side" + std::to_string(k), walkAt, Levels::kSlabBottom + 0.5 * slab, dir,
                      {2 * h, slab, walk}, ctx_.materials.pavement(2 * h, walk), true, {},
                      concrete));
    ctx_.walkways.push_back(footprintOf(at, dir, 2 * h, p));
  }
  return group;
}

SceneObject RoadBuilder::buildStopLines() {
  SceneObject markings("Markings");
  for (const Approach& a : ctx_.net.approaches()) {
    const NetNode& n = ctx_.net.nodes()[a.node];
    const Lane& lane = ctx_.net.lanes()[a.lanes.front()];
    Vec2 dir = lane.direction();
    Vec2 mid = (a.stopLineInner + a.stopLineOuter) * 0.5 - dir * (0.5 * kStopLineDepth + 0.3);
    double across = (a.stopLineOuter - a.stopLineInner).length();
    markings.add(makeBox("StopLine_" + n.id + "_" + ctx_.net.edges()[a.edge].desc.id, mid,
                         Levels::kRoadTop + 0.5 * kMarkingThickness, dir,
                         {across, kMarkingThickness, kStopLineDepth}, ctx_.materials.paint(),
                         false));
  }
  return markings;
}

}  // namespace towngen
