#pragma once
// Where the player can start and where the road takes them back: a column of start buttons
// (the garage, the terminal, the stops, the viewpoint) driving one `EscolhaDeSpawn`, and
// teleport volumes past the far ends of the roads that put the player's vehicle back at the
// terminal.
//
// The six buttons of the spawn choice are filled in order from the town's places: the garage
// entrance, the terminal bay, up to three stops, then the first viewpoint; a place the town
// lacks leaves its button out. Each start is on a lane's centre line, facing along the lane.
#include <string>
#include <vector>

#include "tools/towngen/build_context.h"
#include "tools/towngen/scene_object.h"

namespace towngen {

class SpawnChoiceBuilder {
 public:
  static constexpr int kTriggerLayer = 11;  // volumes the AI sensors do not see
  // m from the dead end's node to the volume: beyond where traffic turns round (and overshoots).
  static constexpr double kTeleportPastEnd = 60;
  static constexpr double kTeleportDepth = 10;      // m along the road
  static constexpr double kTeleportHeight = 5;      // m
  static constexpr double kGarageStartBefore = 12;  // m before the garage gate along the lane

  explicit SpawnChoiceBuilder(BuildContext& ctx) : ctx_(ctx) {}

  // The canvas with the start buttons and the `EscolhaDeSpawn` bound to `player`.
  SceneObject buildSpawnChoice(const std::string& player) const;
  // The teleport volumes at the dead ends away from the terminal, and their destination.
  SceneObject buildTeleporters() const;

  struct Start {
    std::string label;
    Vec2 position;
    Vec2 heading;
  };
  // The starts in button order (at most six).
  std::vector<Start> starts() const;

 private:
  BuildContext& ctx_;
};

}  // namespace towngen
