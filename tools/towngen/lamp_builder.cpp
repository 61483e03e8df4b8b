#include "tools/towngen/lamp_builder.h"

#include <cmath>

#include "tools/towngen/object_factory.h"

namespace towngen {

using schema::Primitive;

SceneObject LampBuilder::lamp(std::string name, Vec2 at, Vec2 towardsRoad) {
  SceneObject o = makeMarker(std::move(name), at, ctx_.town.kerbHeight, towardsRoad);
  const double h = kPoleHeight, reach = 1.6;
  o.add(makePart("Pole", Primitive::Cylinder, {0, 0.5 * h, 0}, {0.18, h, 0.18},
                 ctx_.materials.metal(), true));
  o.add(makePart("Arm", Primitive::Box, {0, h - 0.05, 0.5 * reach}, {0.1, 0.1, reach},
                 ctx_.materials.metal(), false));
  o.add(makePart("Head", Primitive::Box, {0, h - 0.15, reach}, {0.35, 0.12, 0.7},
                 ctx_.materials.lampGlow(), false));
  SceneObject& light = o.add(SceneObject("Light"));
  light.position = {0, h - 0.3, reach};
  light.components.push_back(schema::pointLight("#ffd9a0", kLightIntensity, kLightRange));
  ctx_.solids.push_back(footprintOf(at, towardsRoad, 0.18, 0.18));
  return o;
}

SceneObject LampBuilder::build() {
  SceneObject lamps("Lamps");
  lamps.isStatic = true;
  for (size_t ei = 0; ei < ctx_.net.edges().size(); ++ei) {
    const NetEdge& e = ctx_.net.edges()[ei];
    if (!e.desc.kerbs || e.desc.lampSpacing <= 0) continue;
    const double a = e.carriagewayStart() + ctx_.net.nodes()[e.from].pavementWidth + 2;
    const double b = e.carriagewayEnd() - ctx_.net.nodes()[e.to].pavementWidth - 2;
    if (b <= a) continue;
    int count = std::max(1, static_cast<int>(std::lround((b - a) / e.desc.lampSpacing)));
    for (int i = 0; i < count; ++i) {
      double s = a + (b - a) * (i + 0.5) / count;
      Side side = i % 2 == 0 ? Side::Right : Side::Left;
      bool blocked = false;
      for (const SideCut& c : ctx_.places.cuts())
        if (c.edge == static_cast<int>(ei) && c.side == side && s > c.s0 - kClearance &&
            s < c.s1 + kClearance)
          blocked = true;
      for (const StopPlace& st : ctx_.places.stops())
        if (st.edge == static_cast<int>(ei) && st.side == side && std::fabs(st.at - s) < kClearance)
          blocked = true;
      double sg = sideSign(side);
      Vec2 at = e.pointAt(s, sg * (e.halfWidth + kSetBack));
      // A bus pulling out of the terminal bay runs on along the bay's line before it merges.
      const TerminalPlace& t = ctx_.places.terminal();
      if (t.present) {
        Footprint exitPath = t.bay;
        exitPath.halfAlong += kBayExitLength;
        if (exitPath.contains(at, kBusHalfWidth)) blocked = true;
      }
      if (blocked) continue;
      lamps.add(lamp("Lamp_" + e.desc.id + "_" + std::to_string(i), at, e.right * -sg));
    }
  }
  return lamps;
}

}  // namespace towngen
