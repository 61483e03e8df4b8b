#pragma once
// The on-foot player: "Player", a first-person walker standing on the terminal platform beside
// the spawned bus's front door (hidden while the scene starts with the player in the bus).
#include "tools/towngen/build_context.h"
#include "tools/towngen/scene_object.h"

namespace towngen {

class PlayerBuilder {
 public:
  explicit PlayerBuilder(BuildContext& ctx) : ctx_(ctx) {}

  SceneObject buildWalker();  // "Player"

  static constexpr const char* kWalker = "Player";
  // Along the bay from the bus spawn to the front door, m.
  static constexpr double kFrontDoorAhead = 4.9;

 private:
  BuildContext& ctx_;
};

}  // namespace towngen
