#pragma once
// The town's look: which colour and texture each kind of surface gets, and the texture
// files the tool draws for them. Builders ask for "the pavement for a 3 m x 77 m strip" and
// get a material resource path back.
#include <map>
#include <string>
#include <vector>

#include "tools/towngen/material_library.h"

namespace towngen {

class TownMaterials {
 public:
  explicit TownMaterials(const std::string& town) : library_(MaterialLibrary::folderFor(town)) {}

  static constexpr const char* kTextureFolder = "textures";

  // Surfaces, tiled for a face of `width` x `length` metres.
  std::string road(int forward, int backward, double laneWidth, double length);
  std::string asphalt(double width, double length);
  std::string pavement(double width, double length);
  std::string grass(double width, double length);
  std::string gravel(double width, double length);
  // Surface (physics) materials of the ground kinds, by resource path. Friction of other
  // bodies on them; the wheels' grip comes from the ground tags instead.
  enum class Ground { Asphalt, Gravel, Grass, Concrete };
  std::string surface(Ground g);
  // Surface file name -> contents, for the kinds used so far.
  std::map<std::string, std::string> surfaceFiles() const;
  static constexpr const char* kSurfaceFolder = "towns/surfaces";

  // Plain colours.
  std::string kerb();
  std::string paint();  // white road paint
  std::string facade(const std::string& family, const std::string& colour);
  std::string roof();
  std::string concrete();  // garage, shelter, platform edges
  std::string metal();     // lamp poles, sign posts
  std::string lampGlow();
  std::string signBlue();
  std::string bark();
  std::string leaves(int variant);
  std::string stone();
  std::string water();

  // Road marking textures needed so far: file name -> (forward, backward, lane width).
  struct RoadTexture {
    int forward, backward;
    double laneWidth;
  };
  const std::map<std::string, RoadTexture>& roadTextures() const { return roadTextures_; }
  MaterialLibrary& library() { return library_; }

 private:
  std::string plain(const std::string& base, const std::string& colour, double gloss = 0.2);
  MaterialLibrary library_;
  std::map<std::string, RoadTexture> roadTextures_;
  std::map<std::string, Ground> surfaces_;
};

}  // namespace towngen
