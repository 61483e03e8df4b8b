#pragma once
// The road graph as a data file beside the scene (assets/towns/NAME.graph.json), for the
// systems that come after the geometry: traffic paths and crossings (lanes and their
// connections), traffic lights (signal approaches and stop lines), the GPS (the directed
// waypoint graph), bus stops, the garage gate and the terminal. Format: docs/towngen.md.
#include <nlohmann/json.hpp>

#include "tools/towngen/road_network.h"
#include "tools/towngen/town_description.h"
#include "tools/towngen/town_places.h"

namespace towngen {

nlohmann::ordered_json exportGraph(const TownDescription& town, const RoadNetwork& net,
                                   const TownPlaces& places);

}  // namespace towngen
