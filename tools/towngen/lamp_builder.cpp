/*
 * Spaces lamps along each kerbed edge that has a positive lamp spacing, and skips positions too
 * close to cuts, stops or the terminal bay's exit. build() chooses the positions and lamp() makes
 * each object, also adding the pole's footprint to the shared ctx_.solids, so code reading that
 * list sees the poles only after build() has run.
 */
#include "tools/towngen/lamp_builder.h"

#include <cmath>

#include "tools/towngen/object_factory.h"

namespace towngen {

using schema::Primitive;

SceneObject LampBuilder::lamp(std::string name, Vec2 at, Vec2 towardsRoad) {
  SceneObject o = makeMarker(std::move(name), at, ctx_.town.kerbHeight, towardsRoad);
  // The model's arm reaches along its +z, over the road. Its glowing lens and the light are
  // shown only in the dark: both start hidden and the dusk switch shows them.
  o.model = "models/town_street_lamp.glb";
  o.nodes["Head/LensLit"] = nlohmann::ordered_json{{"active", false}};
  SceneObject pole("PoleSolid");
  // The box is centred on its position, so lifting it by half its height puts its foot on the
  // pavement.
  pole.position = {0, 0.5 * kPoleHeight, 0};
  pole.scale = {0.2, kPoleHeight, 0.2};
  schema::addSolid(pole, Primitive::Box);
  o.add(std::move(pole));
  SceneObject light("Light");
  light.active = false;
  light.position = {0, kPoleHeight - 0.3, kReach};
  light.components.push_back(schema::pointLight("#ffd9a0", kLightIntensity, kLightRange));
  o.add(std::move(light));
  // The switch finds its targets by path, so each lamp needs a unique name and must sit directly
  // under kRoot.
  const std::string path = std::string("@") + kRoot + "/" + o.name;
  o.components.push_back(
      schema::duskSwitch({path + "/Light", path + "/Head/LensLit"}, kSwitchOnAt));
  ctx_.solids.push_back(footprintOf(at, towardsRoad, 0.18, 0.18));
  return o;
}

SceneObject LampBuilder::build() {
  SceneObject lamps(kRoot);
  lamps.isStatic = true;
  for (size_t ei = 0; ei < ctx_.net.edges().size(); ++ei) {
    const NetEdge& e = ctx_.net.edges()[ei];
    if (!e.desc.kerbs || e.desc.lampSpacing <= 0) continue;
    const double a = e.carriagewayStart() + ctx_.net.nodes()[e.from].pavementWidth + 2;
    const double b = e.carriagewayEnd() - ctx_.net.nodes()[e.to].pavementWidth - 2;
    if (b <= a) continue;
    // A 95 m stretch at spacing 30 gives 3 lamps, at 15.8, 47.5 and 79.2 m from a. A short stretch
    // still gets one.
    int count = std::max(1, static_cast<int>(std::lround((b - a) / e.desc.lampSpacing)));
    for (int i = 0; i < count; ++i) {
      double s = a + (b - a) * (i + 0.5) / count;
      // The side follows i even when a position is skipped, so a blocked lamp does not shift the
      // others.
      Side side = i % 2 == 0 ? Side::Right : Side::Left;
      bool blocked = false;
      for (const SideCut& c : ctx_.places.cuts())
        if (c.edge == static_cast<int>(ei) && c.side == side && s > c.s0 - kClearance &&
            s < c.s1 + kClearance)
          blocked = true;
      for (const StopPlace& st : ctx_.places.stops())
        if (st.edge == static_cast<int>(ei) && st.side == side && s > st.at - kStopReach &&
            s < st.at + kClearance)
          blocked = true;
      double sg = sideSign(side);
      Vec2 at = e.pointAt(s, sg * (e.halfWidth + kSetBack));
      // A bus pulling out of the terminal bay runs on along the bay's line before it merges.
      const TerminalPlace& t = ctx_.places.terminal();
      // Adding to halfAlong lengthens the rectangle at both ends, so poles are kept away before
      // the bay as well as after it.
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
