#pragma once
// What the scene builders share while one town is generated: the inputs, the material
// library, and the ground each builder has claimed so far (so that later builders keep off
// carriageways, pavements and earlier buildings).
#include <string>
#include <vector>

#include "tools/towngen/footprint.h"
#include "tools/towngen/road_network.h"
#include "tools/towngen/town_description.h"
#include "tools/towngen/town_materials.h"
#include "tools/towngen/town_places.h"

namespace towngen {

// Heights of the town's surfaces (m, world y).
struct Levels {
  static constexpr double kRoadTop = 0.0;      // carriageways, pads, bays, driveways
  static constexpr double kSlabBottom = -0.3;  // underside of road and pavement slabs
  static constexpr double kGroundTop = -0.02;  // the open ground, just under the roads
  static constexpr double kParkTop = 0.12;     // park lawn
  static constexpr double kParkPathTop = 0.14;
  static constexpr double kKerbWidth = 0.2;  // m, the kerb stone at the pavement's edge
};

struct BuildContext {
  const TownDescription& town;
  const RoadNetwork& net;
  const TownPlaces& places;
  TownMaterials& materials;
  std::vector<std::string>& errors;

  std::vector<Footprint> roadways;  // carriageways, junction pads, bays, driveways
  std::vector<Footprint> walkways;  // pavements, kerbs, platforms
  std::vector<Footprint> solids;    // buildings, garage, shelters

  // True if `f` stays clear of everything claimed so far (kind by kind as asked).
  bool clear(const Footprint& f, bool ofRoadways, bool ofWalkways, bool ofSolids) const;
};

}  // namespace towngen
