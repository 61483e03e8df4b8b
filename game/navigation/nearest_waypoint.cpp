// Grid search for the nearest waypoint (see header).
#include "game/navigation/nearest_waypoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game::nav {

void NearestWaypoint::build(const WaypointGraph& graph) {
  graph_ = &graph;
  cellStart_.clear();
  members_.clear();
  const int n = graph.size();
  if (n == 0) {
    cellsX_ = cellsZ_ = 0;
    return;
  }
  float maxX = graph.position(0).x, maxZ = graph.position(0).z;
  minX_ = maxX;
  minZ_ = maxZ;
  for (int i = 1; i < n; ++i) {
    const eng::Vec3 p = graph.position(i);
    if (!std::isfinite(p.x) || !std::isfinite(p.z)) continue;
    minX_ = std::min(minX_, p.x);
    maxX = std::max(maxX, p.x);
    minZ_ = std::min(minZ_, p.z);
    maxZ = std::max(maxZ, p.z);
  }
  // About two waypoints per cell on average, and never more than 1024 cells a side.
  const float width = std::max(maxX - minX_, 1.0f), depth = std::max(maxZ - minZ_, 1.0f);
  cellSize_ = std::max(std::sqrt(width * depth * 2.0f / static_cast<float>(n)), 1e-3f);
  cellSize_ = std::max({cellSize_, width / 1024.0f, depth / 1024.0f});
  cellsX_ = static_cast<int>(width / cellSize_) + 1;
  cellsZ_ = static_cast<int>(depth / cellSize_) + 1;
  std::vector<int> cellOf(static_cast<size_t>(n));
  cellStart_.assign(static_cast<size_t>(cellsX_) * static_cast<size_t>(cellsZ_) + 1, 0);
  for (int i = 0; i < n; ++i) {
    const eng::Vec3 p = graph.position(i);
    const int c = cellIndex(clampCellX(p.x), clampCellZ(p.z));
    cellOf[static_cast<size_t>(i)] = c;
    ++cellStart_[static_cast<size_t>(c) + 1];
  }
  for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
  members_.resize(static_cast<size_t>(n));
  std::vector<int> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (int i = 0; i < n; ++i)
    members_[static_cast<size_t>(fill[static_cast<size_t>(cellOf[static_cast<size_t>(i)])]++)] = i;
}

int NearestWaypoint::clampCellX(float x) const {
  const float c = std::floor((x - minX_) / cellSize_);
  if (!(c >= 0)) return 0;  // also NaN
  return std::min(static_cast<int>(std::min(c, 1e9f)), cellsX_ - 1);
}

int NearestWaypoint::clampCellZ(float z) const {
  const float c = std::floor((z - minZ_) / cellSize_);
  if (!(c >= 0)) return 0;
  return std::min(static_cast<int>(std::min(c, 1e9f)), cellsZ_ - 1);
}

namespace {
// Squared distance on the ground plane from a position to an axis-aligned box.
float boxDistanceSq(eng::Vec3 p, float x0, float x1, float z0, float z1) {
  const float dx = p.x < x0 ? x0 - p.x : (p.x > x1 ? p.x - x1 : 0.0f);
  const float dz = p.z < z0 ? z0 - p.z : (p.z > z1 ? p.z - z1 : 0.0f);
  return dx * dx + dz * dz;
}
}  // namespace

int NearestWaypoint::find(eng::Vec3 position) const {
  if (!graph_ || graph_->empty()) return -1;
  const int cx = clampCellX(position.x), cz = clampCellZ(position.z);
  int best = -1;
  float bestDistance = 0;
  auto consider = [&](int cell) {
    for (int k = cellStart_[static_cast<size_t>(cell)];
         k < cellStart_[static_cast<size_t>(cell) + 1]; ++k) {
      const int i = members_[static_cast<size_t>(k)];
      const float d = squaredDistance(position, graph_->position(i));
      if (best < 0 || d < bestDistance || (d == bestDistance && i < best)) {
        best = i;
        bestDistance = d;
      }
    }
  };
  // Rings of cells outward from the position's cell. Every cell not yet visited lies in one of
  // the strips of the grid beyond the visited block, so the nearest strip bounds the distance
  // of whatever is left; stop when that bound exceeds the best distance (on equality keep
  // looking, a lower index may tie).
  const float inf = std::numeric_limits<float>::infinity();
  for (int ring = 0;; ++ring) {
    const int x0 = cx - ring, x1 = cx + ring, z0 = cz - ring, z1 = cz + ring;
    for (int z = std::max(z0, 0); z <= std::min(z1, cellsZ_ - 1); ++z) {
      const bool edgeRow = z == z0 || z == z1;
      for (int x = std::max(x0, 0); x <= std::min(x1, cellsX_ - 1); ++x) {
        if (!edgeRow && x != x0 && x != x1) continue;
        consider(cellIndex(x, z));
      }
    }
    // Distance on the ground plane from the position to each strip of the grid beyond the
    // visited block; a strip the block already reaches past is empty.
    const float gx0 = minX_, gx1 = minX_ + static_cast<float>(cellsX_) * cellSize_;
    const float gz0 = minZ_, gz1 = minZ_ + static_cast<float>(cellsZ_) * cellSize_;
    const float bx0 = minX_ + static_cast<float>(x0) * cellSize_;
    const float bx1 = minX_ + static_cast<float>(x1 + 1) * cellSize_;
    const float bz0 = minZ_ + static_cast<float>(z0) * cellSize_;
    const float bz1 = minZ_ + static_cast<float>(z1 + 1) * cellSize_;
    float bound = inf;
    if (x0 > 0) bound = std::min(bound, boxDistanceSq(position, gx0, bx0, gz0, gz1));
    if (x1 < cellsX_ - 1) bound = std::min(bound, boxDistanceSq(position, bx1, gx1, gz0, gz1));
    if (z0 > 0) bound = std::min(bound, boxDistanceSq(position, gx0, gx1, gz0, bz0));
    if (z1 < cellsZ_ - 1) bound = std::min(bound, boxDistanceSq(position, gx0, gx1, bz1, gz1));
    if (bound == inf) break;  // the whole grid is visited
    if (best >= 0 && bound * 0.998f > bestDistance) break;
  }
  return best;
}

}  // namespace game::nav
