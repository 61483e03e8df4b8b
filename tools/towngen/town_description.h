#pragma once
// The hand-written description of a town (assets/towns/NAME.town.json): a road graph of
// nodes and edges, the blocks between the streets, the terminal with its bay, stops, the
// garage gate and points of interest. The format is documented in docs/towngen.md.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/towngen/vec2.h"

namespace towngen {

enum class Surface { Asphalt, Gravel };
// Sides are seen travelling along an edge from its `from` node to its `to` node.
enum class Side { Right, Left };

struct NodeDesc {
  std::string id;
  Vec2 position;         // m
  bool signals = false;  // the junction is controlled by traffic lights
};

struct EdgeDesc {
  std::string id;  // "<from>-<to>" unless given
  std::string from, to;
  std::string street;      // street name, for signs and the GPS
  int lanesForward = 1;    // lanes running from -> to (on the right of the centre line)
  int lanesBackward = 1;   // lanes running to -> from
  double laneWidth = 3.5;  // m
  Surface surface = Surface::Asphalt;
  bool kerbs = true;           // kerbs and pavements on both sides (asphalt streets)
  double pavementWidth = 3.0;  // m, including the kerb stone
  double speedLimit = 50;      // km/h
  double lampSpacing = 30;     // m between street lamps along the edge; 0 = none
};

// How a block of buildings is filled.
struct BuildingStyle {
  std::string name;
  double minFrontage = 10, maxFrontage = 20;  // m along the street
  double minDepth = 10, maxDepth = 18;        // m back from the street
  double minHeight = 6, maxHeight = 15;       // m
  double setback = 1.0;                       // m from the back of the pavement
  double gap = 1.5;                           // m between neighbouring buildings (at most)
  std::vector<std::string> colours;           // facade colours "#rrggbb"
  // The look of the facades: "shops" (stone, tall windows, shop fronts with awnings at street
  // level) or "houses" (plaster, shuttered windows, a front door, eaves).
  enum class Facade { Houses, Shops } facade = Facade::Houses;
};

enum class BlockKind { Buildings, Park, Empty };

struct BlockDesc {
  std::string id;
  std::vector<std::string> corners;  // four node ids, in order around the block
  BlockKind kind = BlockKind::Buildings;
  std::string style;  // building style name
  int trees = 0;      // park trees
};

struct TerminalDesc {
  bool present = false;
  std::string name = "Terminal";
  std::string edge;            // edge the bay lies along
  Side side = Side::Right;     // side of the edge the bay opens off
  double start = 30;           // m from the edge's from node to the bay's start
  double length = 45;          // m, bay length
  double bayWidth = 3.5;       // m
  double platformWidth = 4.0;  // m, raised platform behind the bay
  double buildingLength = 36, buildingDepth = 14, buildingHeight = 8;  // m
};

struct StopDesc {
  std::string id, name;
  std::string edge;
  Side side = Side::Right;
  double at = 0;  // m from the edge's from node
};

struct GarageDesc {
  bool present = false;
  std::string edge;
  Side side = Side::Right;
  double at = 0;                                 // m from the edge's from node to the gate centre
  double gateWidth = 6;                          // m
  double frontage = 30, depth = 24, height = 9;  // m, building size
};

// Where a scripted drive along the main street begins: in the kerb lane of `side`.
struct StartDesc {
  bool present = false;
  std::string edge;
  Side side = Side::Right;
  double at = 0;  // m from the edge's from node
};

struct PoiDesc {
  std::string id, name, kind;
  std::string node;   // placed at a node, or
  std::string block;  // at a block's centre
};

struct GroundDesc {
  double margin = 300;  // m of open ground around the road network
};

// The vehicle the player starts in, placed at the bus spawn, and the scene controller that
// hands it to the player. Empty template: the town has no vehicle of its own.
struct PlayerDesc {
  std::string vehicleTemplate;  // "Templates/CityBus"
  std::string name;             // object name of the vehicle (the controller starts in it)
  double lift = 0.3;            // m above the road the vehicle is dropped from
};

struct TownDescription {
  std::string name;
  uint64_t seed = 1;
  double kerbHeight = 0.15;  // m, pavement top above the carriageway
  // m, kerb radius where two kerbed streets meet at a corner of a junction (0: square
  // corners). Street design gives 10–15 m on bus routes, so that a 12 m bus turns in lane.
  double cornerRadius = 0;
  // m the stop lines of signalled approaches stand back from the junction. A long vehicle
  // turning right swings its front over the centre line of the street it turns into; waiting
  // traffic held this far back leaves that room free (0: at the junction's edge).
  double stopLineSetback = 0;
  GroundDesc ground;
  std::vector<NodeDesc> nodes;
  std::vector<EdgeDesc> edges;
  std::vector<BuildingStyle> styles;
  std::vector<BlockDesc> blocks;
  TerminalDesc terminal;
  std::vector<StopDesc> stops;
  GarageDesc garage;
  StartDesc mainStreetStart;
  std::vector<PoiDesc> pois;
  PlayerDesc player;

  const NodeDesc* findNode(const std::string& id) const;
  const EdgeDesc* findEdge(const std::string& id) const;
  const BuildingStyle* findStyle(const std::string& name) const;
};

// Parses a description. Every problem is appended to `errors` as one line naming the place
// in the file ("streets[2].laneWidth: expected a number"); the result is usable only when
// no error was reported.
bool parseTownDescription(const std::string& text, TownDescription& out,
                          std::vector<std::string>& errors);

}  // namespace towngen
