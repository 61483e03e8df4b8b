#pragma once
// The places the game's later systems look for, worked out on the road graph: the terminal
// bay with the bus's spawn point, bus stops beside the kerbs, the garage gate with its
// driveway, and the points of interest. Also the stretches of pavement that these places
// replace (the bay, the lowered kerb of the driveway).
#include <string>
#include <vector>

#include "tools/towngen/footprint.h"
#include "tools/towngen/road_network.h"
#include "tools/towngen/town_description.h"

namespace towngen {

// A stretch of one side of an edge where the ordinary kerb and pavement are left out.
struct SideCut {
  int edge = -1;
  Side side = Side::Right;
  double s0 = 0, s1 = 0;  // m along the edge from its `from` node
};

struct TerminalPlace {
  bool present = false;
  std::string name;
  int edge = -1;
  Side side = Side::Right;
  double s0 = 0, s1 = 0;  // m along the edge
  Footprint bay, platform, building;
  double buildingHeight = 0;
  Vec2 spawn;    // bus spawn point on the bay's centre line
  Vec2 heading;  // direction of travel in the bay
};

struct StopPlace {
  std::string id, name;
  int edge = -1;
  Side side = Side::Right;
  double at = 0;
  int lane = -1;   // the kerb lane the bus stops in
  Vec2 stopPoint;  // on that lane's centre line
  Vec2 kerbPoint;  // on the kerb edge beside it
  Vec2 signPoint;  // on the pavement, for the stop sign
  Vec2 heading;    // direction of travel
};

struct GaragePlace {
  bool present = false;
  int edge = -1;
  Side side = Side::Right;
  double at = 0;
  Vec2 gate;    // centre of the gate opening, on the building's front face
  Vec2 inward;  // unit, from the street into the garage
  double gateWidth = 0;
  Footprint driveway, building;
  double height = 0;
};

struct StartPlace {
  bool present = false;
  int lane = -1;
  Vec2 position;  // on the lane's centre line
  Vec2 heading;   // along the lane
};

struct PoiPlace {
  std::string id, name, kind;
  Vec2 position;
};

class TownPlaces {
 public:
  bool build(const TownDescription& town, const RoadNetwork& net, std::vector<std::string>& errors);

  const TerminalPlace& terminal() const { return terminal_; }
  const std::vector<StopPlace>& stops() const { return stops_; }
  const GaragePlace& garage() const { return garage_; }
  const std::vector<PoiPlace>& pois() const { return pois_; }
  const StartPlace& mainStreetStart() const { return start_; }
  const std::vector<SideCut>& cuts() const { return cuts_; }

  // Clearance between the kerb (m from the back of the pavement) and the garage front.
  static constexpr double kGarageApron = 2.0;
  // Distance from the platform's back edge to the terminal building.
  static constexpr double kTerminalYard = 3.0;

 private:
  TerminalPlace terminal_;
  std::vector<StopPlace> stops_;
  GaragePlace garage_;
  std::vector<PoiPlace> pois_;
  StartPlace start_;
  std::vector<SideCut> cuts_;
};

// +1 for the right side of an edge, -1 for the left.
inline double sideSign(Side s) {
  return s == Side::Right ? 1.0 : -1.0;
}

}  // namespace towngen
