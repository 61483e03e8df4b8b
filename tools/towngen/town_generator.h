#pragma once
// Turns a town description into everything the game loads: the scene file, the road-graph
// data file, the material files and the procedural textures. Pure: the same description
// gives the same bytes, and nothing is written here (see main.cpp).
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace towngen {

struct GeneratedTown {
  std::string name;
  std::string sceneText;                                 // assets/scenes/<name>.json
  std::string graphText;                                 // assets/towns/<name>.graph.json
  std::map<std::string, std::string> materials;          // assets/towns/<name>/materials/<file>
  std::map<std::string, std::string> surfaces;           // assets/towns/surfaces/<file>
  std::map<std::string, std::vector<uint8_t>> textures;  // assets/textures/<file>
  std::map<std::string, std::vector<uint8_t>> models;    // assets/<resource path>
  std::map<std::string, std::string> templates;          // assets/Templates/<file>
};

class TownGenerator {
 public:
  static constexpr int kTextureSize = 256;        // px, square textures
  static constexpr int kRoadTextureLength = 384;  // px along the road tile

  // False (with one message per fault in `errors`) if the description is not usable.
  static bool generate(const std::string& descriptionText, GeneratedTown& out,
                       std::vector<std::string>& errors);
};

}  // namespace towngen
