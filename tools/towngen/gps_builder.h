#pragma once
// The town's GPS: a "GPS" object at the world origin whose children are the road network's
// waypoints (one per child, in index order, linked along the lanes and through the junctions'
// allowed turns), the two route lines' drawer, the player's icon on the minimap layer and one
// destination marker per place of interest and per bus stop.
#include <string>

#include "tools/towngen/build_context.h"
#include "tools/towngen/scene_object.h"

namespace towngen {

class GpsBuilder {
 public:
  // The layer the minimap camera draws and the main cameras leave out.
  static constexpr int kMinimapLayer = 8;

  explicit GpsBuilder(BuildContext& ctx) : ctx_(ctx) {}
  // `player` names the object the GPS follows (the player's vehicle).
  SceneObject buildGps(const std::string& player) const;
  // "GPSDestinations": markers named after their places ("Terminal", "Praca", stops by id).
  SceneObject buildDestinations() const;
  // The icon, with the minimap camera above it (the map turns with the player's heading).
  SceneObject buildPlayerIcon() const;
  // The minimap in the top-right corner and the destination buttons under it.
  SceneObject buildMinimapCanvas(const std::string& player) const;
  // The render texture the minimap camera draws into (declared in the scene file).
  static constexpr const char* kMinimapTexture = "RenderTextures/Minimap";
  static constexpr int kMinimapPixels = 256;

 private:
  BuildContext& ctx_;
};

}  // namespace towngen
