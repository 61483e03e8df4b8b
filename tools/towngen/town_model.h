#pragma once
// The town's own model file (towns/<name>/buildings.glb): the drawn shells of its buildings,
// with facades of windows, shop fronts, doors, awnings and roof edges, and the skyline of
// distant blocks beyond the town's edge. Each shell is built to its building's exact size, so
// the windows keep their proportions; all the facades of one kind share one texture and the
// buildings of one colour one material, so that the static batches draw the town in a few
// calls per region. The scene names the file once; colliders stay in the scene as boxes.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/towngen/town_description.h"
#include "tools/towngen/vec2.h"

namespace towngen {

class TownModel {
 public:
  // Resource path of a town's model file, relative to the asset root.
  static std::string pathFor(const std::string& town) { return "towns/" + town + "/buildings.glb"; }
  static constexpr double kBayWidth = 3.2;  // m, aimed at; a wall's bays share its length

  // A building standing on a pavement: its footprint centre, the direction its front faces
  // (the street), frontage across that direction, depth along it, height above the road.
  struct Building {
    std::string group;  // the node (a block) whose mesh it joins
    Vec2 centre, facing;
    double frontage = 0, depth = 0, height = 0;
    BuildingStyle::Facade facade = BuildingStyle::Facade::Houses;
    std::string colour;  // "#rrggbb", tints the facade
    int awning = 0;      // shops: which awning colour (0 … kAwnings − 1)
  };
  static constexpr int kAwnings = 3;

  void addBuilding(const Building& b) { buildings_.push_back(b); }
  // A distant block of the skyline: plain office storeys, one grey material.
  void addSkylineBlock(const std::string& name, Vec2 centre, Vec2 facing, double width,
                       double depth, double height);

  // The model file; deterministic.
  std::vector<uint8_t> write() const;
  size_t buildingCount() const { return buildings_.size(); }

 private:
  struct SkylineBlock {
    std::string name;
    Vec2 centre, facing;
    double width, depth, height;
  };
  std::vector<Building> buildings_;
  std::vector<SkylineBlock> skyline_;
};

}  // namespace towngen
