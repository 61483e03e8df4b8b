#pragma once
// The skyline: distant blocks of offices in a ring beyond the town's built-up area, so that
// the view down a street ends in a city rather than in open grass. They stand in four bands
// round the blocks of the description, facing the town, and keep clear of the roads (the
// highway and the viewpoint road run out through them). Each gets a solid box; the town model
// draws them with one material.
#include "tools/towngen/build_context.h"
#include "tools/towngen/scene_object.h"
#include "tools/towngen/town_model.h"

namespace towngen {

class SkylineBuilder {
 public:
  SkylineBuilder(BuildContext& ctx, TownModel& model) : ctx_(ctx), model_(model) {}
  SceneObject build();  // "Skyline", one collider per block

  static constexpr double kNear = 200;          // m beyond the built-up area: the band's inner edge
  static constexpr double kDepth = 70;          // m, the band's depth
  static constexpr double kRoadClearance = 25;  // m kept free either side of a road

 private:
  BuildContext& ctx_;
  TownModel& model_;
};

}  // namespace towngen
