#pragma once
// The waypoint nearest a position, with the GPS's own rule: the smallest squared distance in
// single precision, ties going to the lowest index. A uniform grid over the ground plane (x, z)
// answers without scanning every waypoint; the answer is the one a scan in index order gives.
#include <vector>

#include "game/navigation/waypoint_graph.h"

namespace game::nav {

class NearestWaypoint {
 public:
  void build(const WaypointGraph& graph);
  // -1 when the graph has no waypoints.
  int find(eng::Vec3 position) const;

 private:
  int cellIndex(int cx, int cz) const { return cz * cellsX_ + cx; }
  int clampCellX(float x) const;
  int clampCellZ(float z) const;

  const WaypointGraph* graph_ = nullptr;
  float minX_ = 0, minZ_ = 0, cellSize_ = 1;
  int cellsX_ = 0, cellsZ_ = 0;
  std::vector<int> cellStart_;  // waypoints of cell c: members_[cellStart_[c] .. cellStart_[c+1])
  std::vector<int> members_;    // in index order within each cell
};

}  // namespace game::nav
