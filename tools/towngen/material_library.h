#pragma once
// The materials the town uses, written as material asset files beside the scene. Objects
// share a material when they look the same; texture tiling is part of a material, so each
// distinct tiling is its own (small) file.
#include <map>
#include <string>

namespace towngen {

struct MaterialSpec {
  std::string base;                // family name: "asphalt", "facade_3" ...
  std::string colour = "#ffffff";  // "#rrggbb", multiplies the texture
  std::string texture;             // resource path of the main texture, or empty
  double tileU = 1, tileV = 1;     // texture repeats across the face
  std::string emission;            // "#rrggbb" glow (lamp heads), or empty
  double glossiness = 0.2;         // 0 rough … 1 mirror-like

  bool operator==(const MaterialSpec&) const = default;
};

class MaterialLibrary {
 public:
  // Resource folder of a town's material files, relative to the asset root. Each town has its
  // own, so that the tool can remove the files a town no longer uses.
  static std::string folderFor(const std::string& town) { return "towns/" + town + "/materials"; }

  explicit MaterialLibrary(std::string folder) : folder_(std::move(folder)) {}

  // Registers a material and returns its resource path ("towns/CENA1/materials/asphalt_1x7").
  // Tiling is rounded to whole repeats (at least one) so that few distinct files result.
  std::string use(MaterialSpec look);
  // File name (without folder) -> file contents, in name order.
  std::map<std::string, std::string> files() const;
  // True if two different looks asked for the same name (a generator fault).
  bool conflict() const { return conflict_; }

 private:
  std::string folder_;
  std::map<std::string, MaterialSpec> specs_;
  bool conflict_ = false;
};

}  // namespace towngen
