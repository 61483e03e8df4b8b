#pragma once
// Builds the streets: each edge's carriageway (asphalt with its lane markings, or gravel),
// kerbs and pavements; each node's junction pad with the pavement around its corners; stop
// lines at signalled junctions; the terminal bay and platform; the garage driveway.
// Everything it lays down is recorded in the context's roadways and walkways.
#include "tools/towngen/build_context.h"
#include "tools/towngen/scene_object.h"

namespace towngen {

class RoadBuilder {
 public:
  explicit RoadBuilder(BuildContext& ctx) : ctx_(ctx) {}
  // Returns the "Roads" object with children "Edges", "Junctions" and "Markings".
  SceneObject build();

 private:
  SceneObject buildEdge(int edge);
  void addPavementSide(SceneObject& group, int edge, Side side);
  SceneObject buildJunction(int node);
  // The pavement and kerb round the rounded corner between arms k and k + 1.
  void addRoundedCorner(SceneObject& group, const NetNode& n, int k);
  SceneObject buildStopLines();
  void addTerminalBay(SceneObject& group);
  void addDriveway(SceneObject& group);

  BuildContext& ctx_;
};

}  // namespace towngen
