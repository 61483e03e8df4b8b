#pragma once
// Fills the blocks between the streets: rows of buildings of varied frontage, depth, height
// and colour along each street side (leaving a courtyard inside), or a park with lawn,
// crossing footpaths, a fountain and trees. Lots that would touch a street, a pavement or
// an earlier building are left empty.
#include <string>

#include "tools/towngen/build_context.h"
#include "tools/towngen/rng.h"
#include "tools/towngen/scene_object.h"
#include "tools/towngen/town_model.h"

namespace towngen {

// A block's buildable area: a rectangle in the block's own frame, between the backs of the
// pavements around it.
struct BlockLot {
  Vec2 origin;                                    // block centre
  Vec2 u, v;                                      // unit axes of the frame (v is the right of u)
  double umin = 0, umax = 0, vmin = 0, vmax = 0;  // m
  double cornerCut = 0;  // m of each corner square taken by the junctions' rounded corners
  Vec2 at(double pu, double pv) const { return origin + u * pu + v * pv; }
};

class BlockBuilder {
 public:
  // The buildings' drawn shells go into `model`; the scene gets their colliders.
  BlockBuilder(BuildContext& ctx, TownModel& model) : ctx_(ctx), model_(model) {}
  SceneObject build();  // "Blocks", one child per block

  // The lot of a block, or false (with a message) when its sides are not streets.
  bool lotOf(const BlockDesc& block, BlockLot& lot);

  static constexpr double kTreeSpacing = 6.0;  // m between park trees, at least
  static constexpr double kPathWidth = 3.0;    // m, park footpaths

 private:
  SceneObject buildings(const BlockDesc& block, const BlockLot& lot, const BuildingStyle& style);
  SceneObject park(const BlockDesc& block, const BlockLot& lot);
  SceneObject tree(std::string name, Vec2 at, double base, Rng& rng);

  BuildContext& ctx_;
  TownModel& model_;
};

}  // namespace towngen
