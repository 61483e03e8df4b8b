/*
 * Turns each block of the town description into a scene object: lotOf finds the rectangle left
 * between the streets, then buildings or park fills it, while a block of another kind gets an
 * empty object. Both fillers draw from a generator keyed by the town seed and the block id. Each
 * building or tree is tested with ctx_.clear and then added to ctx_.solids, so earlier blocks win
 * the ground, and the streets' footprints must be in the context before build runs. Failed lots
 * and missing trees are reported in ctx_.errors while the remaining blocks are still built.
 */
#include "tools/towngen/block_builder.h"

#include <algorithm>
#include <cmath>

#include "tools/towngen/object_factory.h"

namespace towngen {

using schema::Primitive;

namespace {}  // namespace

// Needs the four corners in ring order, since each must be joined to the next by a street, and a
// fresh lot, because cornerCut only grows here. On false the lot is partly filled and must not be
// used.
bool BlockBuilder::lotOf(const BlockDesc& block, BlockLot& lot) {
  const RoadNetwork& net = ctx_.net;
  std::vector<Vec2> c;
  for (const std::string& id : block.corners) {
    const NetNode& node = net.nodes()[net.findNode(id)];
    c.push_back(node.position);
    lot.cornerCut = std::max(lot.cornerCut, node.cornerRadius);
  }
  lot.origin = (c[0] + c[1] + c[2] + c[3]) * 0.25;
  lot.u = (c[1] - c[0]).normalized();
  lot.v = lot.u.rightOf();
  double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
  for (Vec2 p : c) {
    double pu = (p - lot.origin).dot(lot.u), pv = (p - lot.origin).dot(lot.v);
    lo[0] = std::min(lo[0], pu), hi[0] = std::max(hi[0], pu);
    lo[1] = std::min(lo[1], pv), hi[1] = std::max(hi[1], pv);
  }
  double inset[4] = {0, 0, 0, 0};  // -u, +u, -v, +v
  for (int i = 0; i < 4; ++i) {
    const std::string &a = block.corners[i], &b = block.corners[(i + 1) % 4];
    // An edge id names its ends in one order, so a street stored as "b-a" is found on the second
    // try.
    int e = net.findEdge(a + "-" + b);
    if (e < 0) e = net.findEdge(b + "-" + a);
    if (e < 0) {
      ctx_.errors.push_back("block " + block.id + ": no street joins " + a + " and " + b);
      return false;
    }
    const NetEdge& edge = net.edges()[e];
    Vec2 mid = (c[i] + c[(i + 1) % 4]) * 0.5 - lot.origin;
    double pu = mid.dot(lot.u), pv = mid.dot(lot.v);
    // The larger coordinate of the side's midpoint picks the boundary: (-3, 40) is larger in v and
    // positive, giving index 3, the +v side.
    int side = std::fabs(pu) > std::fabs(pv) ? (pu < 0 ? 0 : 1) : (pv < 0 ? 2 : 3);
    // A kerbed street with half width 3.5 and pavement 2 takes 5.5 m off its side; without kerbs
    // it takes 4.5. The maximum counts when a skewed block puts two streets on one side.
    inset[side] =
        std::max(inset[side], edge.halfWidth + (edge.desc.kerbs ? edge.desc.pavementWidth : 1.0));
  }
  lot.umin = lo[0] + inset[0], lot.umax = hi[0] - inset[1];
  lot.vmin = lo[1] + inset[2], lot.vmax = hi[1] - inset[3];
  if (lot.umax - lot.umin < 10 || lot.vmax - lot.vmin < 10) {
    ctx_.errors.push_back("block " + block.id + ": less than 10 m is left between its streets");
    return false;
  }
  return true;
}

SceneObject BlockBuilder::build() {
  SceneObject blocks("Blocks");
  blocks.isStatic = true;
  for (const BlockDesc& b : ctx_.town.blocks) {
    BlockLot lot;
    if (!lotOf(b, lot)) continue;
    if (b.kind == BlockKind::Buildings)
      blocks.add(buildings(b, lot, *ctx_.town.findStyle(b.style)));
    else if (b.kind == BlockKind::Park)
      blocks.add(park(b, lot));
    else
      blocks.add(SceneObject(b.id));
  }
  return blocks;
}

SceneObject BlockBuilder::buildings(const BlockDesc& block, const BlockLot& lot,
                                    const BuildingStyle& st) {
  SceneObject group(block.id);
  Rng rng = Rng::forPart(ctx_.town.seed, "block:" + block.id);
  const double spanU = lot.umax - lot.umin, spanV = lot.vmax - lot.vmin;
  // Rows along the -v and +v sides take the full length; the -u and +u rows fit between them.
  const double bandV = std::min(st.maxDepth + st.setback, 0.5 * spanV - 1);
  // The cap keeps facing rows at least 2 m apart: with a span of 30 and depth plus setback of 16,
  // each band is 14.
  const double bandU = std::min(st.maxDepth + st.setback, 0.5 * spanU - 1);
  struct Row {
    double from, to;  // along the row, in the lot frame
    bool alongU;      // the row runs along u (a -v or +v side)
    double edge;      // lot coordinate of the street side
    double inward;    // +1 or -1: direction into the block
    double band;      // m available for depth
  };
  const Row rows[4] = {
      {lot.umin + lot.cornerCut, lot.umax - lot.cornerCut, true, lot.vmin, +1, bandV},
      {lot.umin + lot.cornerCut, lot.umax - lot.cornerCut, true, lot.vmax, -1, bandV},
      {lot.vmin + bandV, lot.vmax - bandV, false, lot.umin, +1, bandU},
      {lot.vmin + bandV, lot.vmax - bandV, false, lot.umax, -1, bandU},
  };
  int n = 0;
  for (const Row& r : rows) {
    double cursor = r.from;
    while (r.to - cursor >= st.minFrontage) {
      // The random draws come before the checks that may skip a plot, so a rejected plot does not
      // shift the numbers its successors get.
      double frontage = rng.uniform(st.minFrontage, st.maxFrontage);
      // A remainder too short for another plot joins this one, which may then exceed maxFrontage:
      // with 20 m left, a minimum of 8 and a draw of 13, the 7 m over makes it 20.
      if (r.to - cursor - frontage < st.minFrontage) frontage = r.to - cursor;
      double depth = std::min(rng.uniform(st.minDepth, st.maxDepth), r.band - st.setback);
      double height = rng.uniform(st.minHeight, st.maxHeight);
      const std::string& base =
          st.colours[static_cast<size_t>(rng.range(0, static_cast<int>(st.colours.size()) - 1))];
      int tone = rng.range(0, 2);
      double gap = rng.uniform(0, st.gap);
      // Frontage along the row (less the gap to the next one), depth into the block.
      double along0 = cursor, along1 = cursor + frontage - gap;
      // With a setback of 2 and depth 10, a street side at -40 gives -38 to -28, and one at +40
      // gives 38 to 28.
      double d0 = r.edge + r.inward * st.setback, d1 = d0 + r.inward * depth;
      // Must advance before the checks below, or a skipped plot would be tried again from the same
      // place; instead it stays open ground.
      cursor += frontage;
      if (along1 - along0 < 3 || depth < 3) continue;
      double midAlong = 0.5 * (along0 + along1), midDepth = 0.5 * (d0 + d1);
      Vec2 centre = r.alongU ? lot.at(midAlong, midDepth) : lot.at(midDepth, midAlong);
      // The building's local z faces the street it stands on.
      Vec2 facing = (r.alongU ? lot.v : lot.u) * -r.inward;
      Footprint f = footprintOf(centre, facing, along1 - along0, depth);
      if (!ctx_.clear(f, true, true, true)) continue;
      ctx_.solids.push_back(f);
      const std::string name = "Building_" + std::to_string(n++);
      TownModel::Building shell;
      shell.group = block.id;
      shell.centre = centre;
      shell.facing = facing;
      shell.frontage = along1 - along0;
      shell.depth = depth;
      shell.height = height;
      shell.facade = st.facade;
      // One material per style colour: the static batches draw each in one call per region.
      shell.colour = base;
      shell.awning = (3 * n + tone) % TownModel::kAwnings;
      model_.addBuilding(shell);
      // The scene keeps the building's solid box; the town model draws it.
      SceneObject solid(name);
      // Centre and height together make the box span from kSlabBottom to the roof: a height of 10
      // gives centre 4.85 and size 10.3, so -0.3 to 10.
      solid.position = {centre.x, 0.5 * (height + Levels::kSlabBottom), centre.z};
      solid.rotation = {0, facing.yawDegrees(), 0};
      solid.scale = {along1 - along0, height - Levels::kSlabBottom, depth};
      schema::addSolid(solid, Primitive::Box);
      group.add(std::move(solid));
    }
  }
  return group;
}

SceneObject BlockBuilder::tree(std::string name, Vec2 at, double base, Rng& rng) {
  SceneObject t = makeMarker(std::move(name), at, base, {0, 1});
  double trunk = rng.uniform(2.6, 3.6), crown = rng.uniform(3.5, 5.0);
  t.add(makePart("Trunk", Primitive::Cylinder, {0, 0.5 * trunk, 0}, {0.35, trunk, 0.35},
                 ctx_.materials.bark(), true));
  // The crown dips into the trunk so that no gap shows: trunk 3 and crown 4 put its centre at 4.6
  // and its underside at 2.8.
  t.add(makePart("Crown", Primitive::Sphere, {0, trunk + 0.4 * crown, 0},
                 {crown, crown * 0.9, crown}, ctx_.materials.leaves(rng.range(0, 2)), false));
  return t;
}

SceneObject BlockBuilder::park(const BlockDesc& block, const BlockLot& lot) {
  SceneObject group(block.id);
  Rng rng = Rng::forPart(ctx_.town.seed, "park:" + block.id);
  const double su = lot.umax - lot.umin, sv = lot.vmax - lot.vmin;
  // Taken from the lot's limits, not its origin, because unequal street insets shift the middle:
  // -44 to 46 gives 1.
  const double cu = 0.5 * (lot.umin + lot.umax), cv = 0.5 * (lot.vmin + lot.vmax);
  Vec2 centre = lot.at(cu, cv);
  double lawnH = Levels::kParkTop - Levels::kSlabBottom;
  group.add(makeBox("Lawn", centre, Levels::kSlabBottom + 0.5 * lawnH, lot.v, {su, lawnH, sv},
                    ctx_.materials.grass(su, sv), true, "Grass",
                    ctx_.materials.surface(TownMaterials::Ground::Grass)));
  // The paths end 2 cm above the lawn they cross, so the two top faces do not coincide.
  double pathH = Levels::kParkPathTop - Levels::kSlabBottom;
  group.add(makeBox("PathAlong", centre, Levels::kSlabBottom + 0.5 * pathH, lot.u,
                    {kPathWidth, pathH, su}, ctx_.materials.pavement(kPathWidth, su), true, {},
                    ctx_.materials.surface(TownMaterials::Ground::Concrete)));
  group.add(makeBox("PathAcross", centre, Levels::kSlabBottom + 0.5 * pathH, lot.v,
                    {kPathWidth, pathH, sv}, ctx_.materials.pavement(kPathWidth, sv), true, {},
                    ctx_.materials.surface(TownMaterials::Ground::Concrete)));
  const double basin = 7.0;
  SceneObject& fountain = group.add(makeMarker("Fountain", centre, Levels::kParkPathTop, {0, 1}));
  fountain.add(makePart("Basin", Primitive::Cylinder, {0, 0.3, 0}, {basin, 0.6, basin},
                        ctx_.materials.stone(), true));
  fountain.add(makePart("Water", Primitive::Cylinder, {0, 0.58, 0},
                        {basin - 0.6, 0.06, basin - 0.6}, ctx_.materials.water(), false));
  fountain.add(makePart("Spout", Primitive::Cylinder, {0, 1.2, 0}, {0.5, 1.2, 0.5},
                        ctx_.materials.stone(), false));
  ctx_.solids.push_back(footprintOf(centre, {0, 1}, basin, basin));

  std::vector<Vec2> placed;
  int n = 0;
  // The attempt limit ends the search when the park is too full for the trees asked for.
  for (int attempt = 0; attempt < 400 && n < block.trees; ++attempt) {
    double pu = rng.uniform(lot.umin + 3, lot.umax - 3),
           pv = rng.uniform(lot.vmin + 3, lot.vmax - 3);
    // Keeps trunks 4 m from both path centrelines (1.5 + 2.5). With the 3 m margin above, a lot
    // under 14 m on either side gets no trees.
    if (std::fabs(pu - cu) < 0.5 * kPathWidth + 2.5 || std::fabs(pv - cv) < 0.5 * kPathWidth + 2.5)
      continue;
    Vec2 at = lot.at(pu, pv);
    bool crowded = false;
    for (Vec2 p : placed) crowded = crowded || (p - at).length() < kTreeSpacing;
    if (crowded) continue;
    // Only the trunk claims ground, so crowns may overhang paths; kTreeSpacing is what keeps trees
    // apart.
    Footprint trunk = footprintOf(at, {0, 1}, 0.35, 0.35);
    if (!ctx_.clear(trunk, true, true, true)) continue;
    ctx_.solids.push_back(trunk);
    placed.push_back(at);
    group.add(tree("Tree_" + std::to_string(n++), at, Levels::kParkTop, rng));
  }
  if (n < block.trees)
    ctx_.errors.push_back("park " + block.id + ": room for only " + std::to_string(n) + " of " +
                          std::to_string(block.trees) + " trees");
  return group;
}

}  // namespace towngen
