/*
 * Turns the street network into boxes of road, kerb, pavement and paint, and records the ground
 * they cover. Edges come first, with the terminal bay or garage driveway added to the street it
 * belongs to, then junctions, then stop lines. Street pavements stop short of the nodes, and the
 * junction code fills those ends with corners and side strips, so both must use the same pavement
 * width and corner radius. Boxes are placed by their centres, hence the many half sizes. Roadway
 * and walkway footprints go into the shared context alongside the boxes they describe.
 */
#include "tools/towngen/road_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/towngen/object_factory.h"

namespace towngen {

namespace {

// Road slabs reach from kSlabBottom up to kRoadTop, so their centre lies half this thickness below
// kRoadTop.
constexpr double kSlabThickness = Levels::kRoadTop - Levels::kSlabBottom;  // m
constexpr double kMarkingThickness = 0.01;                                 // m of paint
constexpr double kStopLineDepth = 0.4;                                     // m along the lane

// Any surface other than asphalt counts as gravel. groundKind makes the same choice, which keeps
// an object's tag and its collider surface in agreement.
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
  // The sweep below needs the cuts ordered by their start. With a = 0, b = 50 and cuts 10 to 20
  // and 15 to 30, it returns 0 to 10 and 30 to 50.
  std::sort(cuts.begin(), cuts.end());
  std::vector<std::pair<double, double>> out;
  double cursor = a;
  for (auto [c0, c1] : cuts) {
    // Skips cuts that lie wholly behind the cursor or beyond b, as neither removes anything more.
    if (c1 <= cursor || c0 >= b) continue;
    // A gap that is too short is dropped, but the cursor still moves past the cut. Where cuts
    // overlap the difference is negative, so no piece results.
    if (c0 - cursor >= minLength) out.push_back({cursor, c0});
    // The maximum keeps a cut nested in a longer one from moving the cursor back and reopening
    // ground already removed.
    cursor = std::max(cursor, c1);
  }
  // A cut running past b leaves the cursor beyond it, and no tail is added.
  if (b - cursor >= minLength) out.push_back({cursor, b});
  return out;
}

}  // namespace

SceneObject RoadBuilder::build() {
  SceneObject roads("Roads");
  roads.isStatic = true;
  SceneObject& edges = roads.add(SceneObject("Edges"));
  // The index passed on is the edge's position in the network, the same number that the terminal,
  // the garage and the side cuts use to name their street.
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
  // The footprint takes the same centre, width and length as the box above; change them together.
  ctx_.roadways.push_back(footprintOf(centre, e.dir, width, length));
  if (e.desc.kerbs) {
    addPavementSide(group, index, Side::Right);
    addPavementSide(group, index, Side::Left);
  }
  if (ctx_.places.terminal().present && ctx_.places.terminal().edge == index) addTerminalBay(group);
  if (ctx_.places.garage().present && ctx_.places.garage().edge == index) addDriveway(group);
  return group;
}

// Lays kerb and pavement along one side in pieces, leaving out the side cuts. Both ends are held
// back by the pavement width of the node there, because the junction lays that stretch itself.
void RoadBuilder::addPavementSide(SceneObject& group, int index, Side side) {
  const NetEdge& e = ctx_.net.edges()[index];
  const double pw = e.desc.pavementWidth, kh = ctx_.town.kerbHeight, sg = sideSign(side);
  const double a = e.carriagewayStart() + ctx_.net.nodes()[e.from].pavementWidth;
  const double b = e.carriagewayEnd() - ctx_.net.nodes()[e.to].pavementWidth;
  std::vector<std::pair<double, double>> cuts;
  for (const SideCut& c : ctx_.places.cuts())
    if (c.edge == index && c.side == side) cuts.push_back({c.s0, c.s1});
  // Kerb and pavement share the underside of the road slabs but rise to the kerb height, so one
  // slab height serves both.
  const double slab = kh - Levels::kSlabBottom;
  const std::string sideName = side == Side::Right ? "Right" : "Left";
  const std::string concrete = ctx_.materials.surface(TownMaterials::Ground::Concrete);
  int piece = 0;
  // Remnants under 0.5 m are left out, and a side that is cut along its whole length gets no
  // pieces.
  for (auto [p0, p1] : subtract(a, b, cuts, 0.5)) {
    // The first piece carries no number: KerbRight, then KerbRight1, KerbRight2. This keeps the
    // names distinct within the street's group.
    std::string suffix = sideName + (piece ? std::to_string(piece) : "");
    double len = p1 - p0, mid = 0.5 * (p0 + p1);
    Vec2 kerbAt = e.pointAt(mid, sg * (e.halfWidth + 0.5 * Levels::kKerbWidth));
    group.add(makeBox("Kerb" + suffix, kerbAt, Levels::kSlabBottom + 0.5 * slab, e.dir,
                      {Levels::kKerbWidth, slab, len}, ctx_.materials.kerb(), true, {}, concrete));
    // The pavement width includes the kerb, so the walking slab gets what remains and starts at
    // the kerb's back.
    double walk = pw - Levels::kKerbWidth;
    Vec2 walkAt = e.pointAt(mid, sg * (e.halfWidth + Levels::kKerbWidth + 0.5 * walk));
    group.add(makeBox("Pavement" + suffix, walkAt, Levels::kSlabBottom + 0.5 * slab, e.dir,
                      {walk, slab, len}, ctx_.materials.pavement(walk, len), true, {}, concrete));
    // One footprint covers kerb and walking slab together, which is why it uses the full pavement
    // width.
    ctx_.walkways.push_back(
        footprintOf(e.pointAt(mid, sg * (e.halfWidth + 0.5 * pw)), e.dir, pw, len));
    ++piece;
  }
}

// Lays bay, kerb and platform outwards from the street. The kerb is measured from the street's
// centre line while the bay comes from its own footprint, so the bay has to lie directly against
// the carriageway for them to meet: with a half width of 3.5 and a bay 3 wide, the kerb starts at
// 6.5.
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

// The footprint's along direction runs with the street. The width seen when driving in therefore
// comes from halfAlong and goes into the box's last size, while the depth away from the street
// goes into its first.
void RoadBuilder::addDriveway(SceneObject& group) {
  const GaragePlace& g = ctx_.places.garage();
  const NetEdge& e = ctx_.net.edges()[g.edge];
  double across = 2 * g.driveway.halfAlong, depth = 2 * g.driveway.halfAcross;
  group.add(makeBox("Driveway", g.driveway.centre, Levels::kRoadTop - 0.5 * kSlabThickness, e.dir,
                    {depth, kSlabThickness, across}, ctx_.materials.asphalt(depth, across), true,
                    "Asphalt", ctx_.materials.surface(TownMaterials::Ground::Asphalt)));
  ctx_.roadways.push_back(g.driveway);
}

// Arms are numbered 0 to 3 round the pad, and a negative entry marks a side without a street.
// armDirection is also asked for k + 1 = 4, so it must wrap round to arm 0.
SceneObject RoadBuilder::buildJunction(int index) {
  const NetNode& n = ctx_.net.nodes()[index];
  SceneObject group(n.id);
  const double h = n.padHalf, p = n.pavementWidth, kh = ctx_.town.kerbHeight;
  const double r = n.cornerRadius;
  const std::string padMaterial = n.surface == Surface::Asphalt
                                      ? ctx_.materials.asphalt(2 * h, 2 * h)
                                      : ctx_.materials.gravel(2 * h, 2 * h);
  auto roadway = [&](const std::string& name, Vec2 centre, Vec2 heading, double across,
                     double along) {
    group.add(makeBox(name, centre, Levels::kRoadTop - 0.5 * kSlabThickness, heading,
                      {across, kSlabThickness, along}, padMaterial, true, groundTag(n.surface),
                      ctx_.materials.surface(groundKind(n.surface))));
    ctx_.roadways.push_back(footprintOf(centre, heading, across, along));
  };
  roadway("Pad", n.position, n.axis, 2 * h, 2 * h);
  // With rounded corners each arm's carriageway reaches into the junction until its kerbs
  // have curved into line.
  if (r > 0) {
    // A mouth covers the stretch from h to h + r along its arm: with h = 5 and r = 6 it runs from
    // 5 to 11, centred at 8.
    for (int k = 0; k < 4; ++k) {
      if (n.arms[k] < 0) continue;
      const Vec2 d = n.armDirection(k);
      roadway("Mouth" + std::to_string(k), n.position + d * (h + 0.5 * r), d, 2 * h, r);
    }
  }
  // Without a pavement width the junction is only its road surface; all that follows divides up
  // the pavement.
  if (p <= 0) return group;
  const double slab = kh - Levels::kSlabBottom;
  const double slabY = Levels::kSlabBottom + 0.5 * slab;
  const std::string concrete = ctx_.materials.surface(TownMaterials::Ground::Concrete);
  // A missing arm counts as unkerbed, so a rounded corner needs a kerbed street on both sides. The
  // mask makes arm 0 the neighbour of arm 3.
  auto kerbed = [&](int k) {
    const int e = n.arms[k & 3];
    return e >= 0 && ctx_.net.edges()[e].desc.kerbs;
  };
  auto pavement = [&](const std::string& name, Vec2 centre, Vec2 heading, double across,
                      double along) {
    group.add(makeBox(name, centre, slabY, heading, {across, slab, along},
                      ctx_.materials.pavement(across, along), true, {}, concrete));
    ctx_.walkways.push_back(footprintOf(centre, heading, across, along));
  };
  // When just one of the two arms exists, no branch applies: the strip built below for the open
  // side runs on across that corner, and a square here would overlap it.
  for (int k = 0; k < 4; ++k) {
    const Vec2 d1 = n.armDirection(k), d2 = n.armDirection(k + 1);
    if (r > 0 && kerbed(k) && kerbed(k + 1)) {
      addRoundedCorner(group, n, k);
    } else if (n.arms[k] < 0 && n.arms[(k + 1) & 3] < 0) {
      // Between two open sides: the square where their pavements meet.
      pavement("Corner" + std::to_string(k), n.position + (d1 + d2) * (h + 0.5 * p), n.axis, p, p);
    } else if (n.arms[k] >= 0 && n.arms[(k + 1) & 3] >= 0) {
      // A kerbed street meets an unkerbed one: a square corner.
      pavement("Corner" + std::to_string(k), n.position + (d1 + d2) * (h + 0.5 * p), n.axis, p, p);
    }
  }
  for (int k = 0; k < 4; ++k) {
    if (n.arms[k] >= 0) continue;
    // The strip closes the open side: its kerb faces the pad and runs on in line with the
    // kerbs of the streets beside it, up to where their own pavements begin.
    const Vec2 dir = n.armDirection(k), side = n.armDirection(k + 1);
    // Beside a street the strip runs on to h + r + p; beside another open side it stops at h,
    // where the corner square takes over. With h = 5, r = 6, p = 2 and a street only on the next
    // side, it spans -5 to 13: 18 long, shifted by 4.
    const double toNext = n.arms[(k + 1) & 3] >= 0 ? h + r + p : h;
    const double toPrev = n.arms[(k + 3) & 3] >= 0 ? h + r + p : h;
    const double along = toNext + toPrev, shift = 0.5 * (toNext - toPrev);
    const Vec2 kerbAt = n.position + dir * (h + 0.5 * Levels::kKerbWidth) + side * shift;
    // The box's heading points out of the junction, so the strip's length is its across size and
    // the kerb width its along size.
    group.add(makeBox("SideKerb" + std::to_string(k), kerbAt, slabY, dir,
                      {along, slab, Levels::kKerbWidth}, ctx_.materials.kerb(), true, {},
                      concrete));
    const double walk = p - Levels::kKerbWidth;
    const Vec2 walkAt = n.position + dir * (h + Levels::kKerbWidth + 0.5 * walk) + side * shift;
    group.add(makeBox("Side" + std::to_string(k), walkAt, slabY, dir, {along, slab, walk},
                      ctx_.materials.pavement(along, walk), true, {}, concrete));
    ctx_.walkways.push_back(
        footprintOf(n.position + dir * (h + 0.5 * p) + side * shift, dir, along, p));
  }
  return group;
}

// Needs a radius greater than the kerb width, since the fan slabs are r - kerbW long.
void RoadBuilder::addRoundedCorner(SceneObject& group, const NetNode& n, int k) {
  // Corner axes: s along arm k, t along arm k + 1; the kerbs of the two streets lie on t = h
  // and s = h, and the kerb arc of radius r joins them round the centre (h + r, h + r).
  const double h = n.padHalf, p = n.pavementWidth, r = n.cornerRadius;
  const double kh = ctx_.town.kerbHeight, slab = kh - Levels::kSlabBottom;
  const double slabY = Levels::kSlabBottom + 0.5 * slab, kerbW = Levels::kKerbWidth;
  const Vec2 d1 = n.armDirection(k), d2 = n.armDirection(k + 1);
  // Converts corner axes to the ground plane, so the same figures serve all four corners.
  auto at = [&](double s, double t) { return n.position + d1 * s + d2 * t; };
  const std::string tag = std::to_string(k);
  const std::string concrete = ctx_.materials.surface(TownMaterials::Ground::Concrete);
  const std::string padMaterial =
      n.surface == Surface::Asphalt ? ctx_.materials.asphalt(r, r) : ctx_.materials.gravel(r, r);
  // Carriageway inside the curve.
  group.add(makeBox("Fillet" + tag, at(h + 0.5 * r, h + 0.5 * r),
                    Levels::kRoadTop - 0.5 * kSlabThickness, d1, {r, kSlabThickness, r},
                    padMaterial, true, groundTag(n.surface),
                    ctx_.materials.surface(groundKind(n.surface))));
  // The fillet is a full square, so it also runs beneath the fans, whose slabs start at the same
  // underside.
  ctx_.roadways.push_back(footprintOf(at(h + 0.5 * r, h + 0.5 * r), d1, r, r));
  // The pavement round the curve: two slabs beyond it and fans of slabs filling it, topped by
  // chords of kerb along the arc.
  auto slabBox = [&](const std::string& name, Vec2 centre, Vec2 heading, double across,
                     double along, const std::string& material) {
    group.add(
        makeBox(name, centre, slabY, heading, {across, slab, along}, material, true, {}, concrete));
  };
  // The two slabs form an L without overlapping. With h = 5, r = 6 and p = 2, CornerA covers s 11
  // to 13 and t 5 to 13, and CornerB covers s 5 to 11 and t 11 to 13.
  slabBox("CornerA" + tag, at(h + r + 0.5 * p, h + 0.5 * (r + p)), d1, r + p, p,
          ctx_.materials.pavement(r + p, p));
  slabBox("CornerB" + tag, at(h + 0.5 * r, h + r + 0.5 * p), d1, p, r,
          ctx_.materials.pavement(p, r));
  // One square stands for the whole corner, so the fillet's ground is listed both as roadway and
  // as walkway.
  ctx_.walkways.push_back(footprintOf(at(h + 0.5 * (r + p), h + 0.5 * (r + p)), d1, r + p, r + p));
  const Vec2 centre = at(h + r, h + r);
  constexpr int kChords = 8;
  // A quarter turn in eight steps is 11.25° each; the half step added below puts the slabs'
  // middles at 185.625° to 264.375°.
  const double step = 0.5 * std::numbers::pi / kChords;
  const double inner = r - kerbW;  // the fans reach the back of the kerb
  for (int i = 0; i < kChords; ++i) {
    // From the centre towards the pad corner: angle 180° (towards s = h) to 270° (t = h).
    const double a = std::numbers::pi + (i + 0.5) * step;
    const Vec2 radial = d1 * std::cos(a) + d2 * std::sin(a);
    const Vec2 tangent = d1 * -std::sin(a) + d2 * std::cos(a);
    // The tangent gives the width at which neighbouring slabs meet at their outer ends; nearer the
    // centre they overlap. The extra 0.02 m makes the ends overlap too, instead of just touching.
    const double fanWidth = 2 * inner * std::tan(0.5 * step) + 0.02;
    slabBox("CornerFan" + tag + "_" + std::to_string(i), centre + radial * (0.5 * inner), radial,
            fanWidth, inner, ctx_.materials.pavement(fanWidth, inner));
    // Measured at r, the face towards the carriageway, so that the kerb faces join there: r = 6
    // gives 1.18 + 0.02 = 1.20 m.
    const double chord = 2 * r * std::tan(0.5 * step) + 0.02;
    slabBox("CornerKerb" + tag + "_" + std::to_string(i), centre + radial * (r - 0.5 * kerbW),
            tangent, kerbW, chord, ctx_.materials.kerb());
  }
}

// Paints one line per approach, across its full width from inner to outer end. The first lane
// supplies the direction, so an approach must have at least one lane.
SceneObject RoadBuilder::buildStopLines() {
  SceneObject markings("Markings");
  for (const Approach& a : ctx_.net.approaches()) {
    const NetNode& n = ctx_.net.nodes()[a.node];
    const Lane& lane = ctx_.net.lanes()[a.lanes.front()];
    Vec2 dir = lane.direction();
    // Moved back against the traffic by half the depth plus 0.3 m, 0.5 m in all, which leaves the
    // front edge of the paint 0.3 m short of the stop line.
    Vec2 mid = (a.stopLineInner + a.stopLineOuter) * 0.5 - dir * (0.5 * kStopLineDepth + 0.3);
    double across = (a.stopLineOuter - a.stopLineInner).length();
    // The paint rests on the road surface and has no collider, so it adds no step to the road.
    // Node and edge ids together tell apart the lines of one junction.
    markings.add(makeBox("StopLine_" + n.id + "_" + ctx_.net.edges()[a.edge].desc.id, mid,
                         Levels::kRoadTop + 0.5 * kMarkingThickness, dir,
                         {across, kMarkingThickness, kStopLineDepth}, ctx_.materials.paint(),
                         false));
  }
  return markings;
}

}  // namespace towngen
