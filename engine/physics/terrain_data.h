#pragma once
// Terrain content: a square height map and the alpha map of per-layer texture weights.
// Map coordinates: x runs along the terrain's +x side, z along its +z side; (0, 0) is the
// terrain's corner at its position. Heights are normalised 0 … 1 and scaled by size().y.
#include <cstdint>
#include <vector>

#include "engine/math/types.h"

namespace eng {

class TerrainData {
 public:
  TerrainData();

  // resolution × resolution samples (at least 2), index z * resolution + x, each 0 … 1
  // (values outside are clamped). Returns false and keeps the old heights on bad input.
  bool setHeights(int resolution, std::vector<float> heights01);
  int heightmapResolution() const { return resolution_; }
  const std::vector<float>& heights() const { return heights_; }
  float heightSample(int x, int z) const;  // normalised; 0 outside the map

  // Extent of the terrain in metres: x and z sides, y is the height of a sample of 1.
  // Non-positive or non-finite components are rejected with a log message.
  void setSize(Vec3 size);
  Vec3 size() const { return size_; }

  // Alpha map: width × height cells of `layers` weights each, index ((z * width) + x) * layers + l.
  bool setAlphamaps(int width, int height, int layers, std::vector<float> weights);
  int alphamapWidth() const { return alphaWidth_; }
  int alphamapHeight() const { return alphaHeight_; }
  int alphamapLayers() const { return alphaLayers_; }
  // Reads the block of w × h cells whose corner is at map coordinates (x, z) into `out`
  // (z-major, then x, then layer). Returns false and leaves `out` untouched when any part of
  // the block lies outside the map; callers test for that, so it is not logged.
  bool getAlphamaps(int x, int z, int w, int h, std::vector<float>& out) const;
  // The weights of one cell, or nullptr outside the map (alphamapLayers() values).
  const float* alphamapCell(int x, int z) const;
  // One weight; 0 outside the map or for a layer it does not have.
  float alphamap(int x, int z, int layer) const;
  // Height in metres above the terrain's corner at (x, z) metres from it, over the grid
  // triangles as the collider (and the renderer) split them: along the (x, z) → (x + 1,
  // z + 1) diagonal of each cell. 0 outside.
  float heightAt(float x, float z) const;
  // Bumped by every change of heights or size (colliders rebuild on it).
  uint64_t revision() const { return revision_; }

 private:
  uint64_t revision_ = 1;
  int resolution_ = 0;
  std::vector<float> heights_;
  Vec3 size_{100, 30, 100};
  int alphaWidth_ = 0;
  int alphaHeight_ = 0;
  int alphaLayers_ = 0;
  std::vector<float> alpha_;
};

}  // namespace eng
