/*
 * Rings the town with randomly sized blocks. The bounding box of the description's block corners
 * gives a centre and the inner edge of four bands; a cursor walks along each band, and every
 * candidate that passes the clearance tests is recorded in the shared context's solids, drawn
 * through the town model and given a box collider.
 */
#include "tools/towngen/skyline_builder.h"

#include <algorithm>

#include "tools/towngen/object_factory.h"
#include "tools/towngen/rng.h"

namespace towngen {

SceneObject SkylineBuilder::build() {
  SceneObject root("Skyline");
  root.isStatic = true;
  if (ctx_.town.blocks.empty()) return root;
  // The built-up area: the corners of every block.
  Vec2 lo{1e300, 1e300}, hi{-1e300, -1e300};
  for (const BlockDesc& b : ctx_.town.blocks)
    for (const std::string& id : b.corners) {
      int n = ctx_.net.findNode(id);
      if (n < 0) continue;
      Vec2 p = ctx_.net.nodes()[n].position;
      lo = {std::min(lo.x, p.x), std::min(lo.z, p.z)};
      hi = {std::max(hi.x, p.x), std::max(hi.z, p.z)};
    }
  Rng rng = Rng::forPart(ctx_.town.seed, "skyline");
  const Vec2 centre = (lo + hi) * 0.5;
  // If no corner resolves to a node, these become hugely negative and the loops below place
  // nothing.
  const double half[2] = {0.5 * (hi.x - lo.x) + kNear, 0.5 * (hi.z - lo.z) + kNear};
  int n = 0;
  // Four bands: south, east, north, west; each runs along its side past the corners.
  for (int side = 0; side < 4; ++side) {
    const Vec2 out = side == 0   ? Vec2{0, -1}
                     : side == 1 ? Vec2{1, 0}
                     : side == 2 ? Vec2{0, 1}
                                 : Vec2{-1, 0};
    const Vec2 along = out.rightOf() * -1.0;
    const double reachOut = side % 2 == 0 ? half[1] : half[0];
    // Extending by the band depth fills the ring's corners.
    const double reachAlong = (side % 2 == 0 ? half[0] : half[1]) + kDepth;
    double cursor = -reachAlong;
    while (cursor < reachAlong) {
      // All five values are drawn before the clearance tests, so a rejected candidate does not
      // shift the sizes of later ones.
      const double width = rng.uniform(22, 46), depth = rng.uniform(18, 40);
      const double height = rng.uniform(18, 62), gap = rng.uniform(4, 18);
      // Depth is at most 40 of the band's 70 m, so the range is never negative and the block stays
      // inside the band.
      const double inset = rng.uniform(0, kDepth - depth);
      const Vec2 at =
          centre + out * (reachOut + inset + 0.5 * depth) + along * (cursor + 0.5 * width);
      cursor += width + gap;
      // Facing the town; nothing may stand on or near a road.
      Footprint f = footprintOf(at, out * -1.0, width, depth);
      Footprint wide = f;
      wide.halfAlong += kRoadClearance, wide.halfAcross += kRoadClearance;
      if (!ctx_.clear(wide, true, true, false) || !ctx_.clear(f, false, false, true)) continue;
      // Only accepted blocks are recorded and numbered, so names run without gaps.
      ctx_.solids.push_back(f);
      const std::string name = "Block_" + std::to_string(n++);
      model_.addSkylineBlock(name, at, out * -1.0, width, depth, height);
      SceneObject solid(name);
      solid.position = {at.x, 0.5 * height, at.z};
      solid.rotation = {0, (out * -1.0).yawDegrees(), 0};
      solid.scale = {width, height, depth};
      schema::addSolid(solid, schema::Primitive::Box);
      root.add(std::move(solid));
    }
  }
  return root;
}

}  // namespace towngen
