#pragma once
// A terrain: its data (height field and alpha map, see terrain_data.h) and where it lies.
// The most recently enabled terrain is the scene's active one. Scene files give "size" and
// may give a height-map image ("heightmap", red channel 0 … 1) and alpha-map images
// ("alphamaps", RGBA = four layers each), paths under the asset root; code can hand the
// arrays to terrainData() instead. A TerrainCollider on the same object collides with it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/physics/terrain_data.h"

namespace eng {

class Terrain : public Component {
  ENG_COMPONENT(Terrain, Component)

 public:
  Vec3 size{100, 30, 100};  // m
  std::string heightmap;
  std::vector<std::string> alphamaps;
  // World position of the terrain's corner, kept equal to the object's position.
  Vec3 position{0, 0, 0};

  Terrain();
  static Terrain* activeTerrain();
  TerrainData* terrainData() { return data_.get(); }
  const std::shared_ptr<TerrainData>& sharedData() const { return data_; }
  // Height of the ground (world y) under a world point; the terrain's height when outside.
  float sampleHeight(Vec3 worldPosition) const;

  void visit(FieldVisitor& v) override;
  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  void loadImages();
  std::shared_ptr<TerrainData> data_;
};

}  // namespace eng
