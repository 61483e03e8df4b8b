#pragma once
// Shared by the town generator tests: the committed description of "CENA1", generated once
// per test binary, and a reader of object footprints from a generated scene file.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/towngen/footprint.h"
#include "tools/towngen/town_generator.h"

namespace towngentest {

std::string readText(const std::string& path);
std::string sourcePath(const std::string& relative);  // under the repository root

// The committed description and what the generator makes of it (generated once).
const std::string& cena1Description();
const towngen::GeneratedTown& cena1();

// An object of a scene file placed in the world (only turns about y are expected).
struct PlacedObject {
  std::string path;  // "Roads/Edges/W-A2/Carriageway"
  std::string tag;
  double x = 0, y = 0, z = 0;            // world position, m
  double yaw = 0;                        // world yaw, degrees
  double pitchRoll = 0;                  // |pitch| + |roll| summed down the hierarchy
  double sx = 1, sy = 1, sz = 1;         // world scale
  bool solid = false;                    // has a non-trigger box or terrain collider
  std::string mesh;                      // MeshFilter mesh, if any
  towngen::Footprint footprint() const;  // of the drawn unit primitive
};
std::vector<PlacedObject> placeObjects(const nlohmann::json& scene);

}  // namespace towngentest
