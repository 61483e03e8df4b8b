/*
 * Turns a request for a kind of surface into a material specification, hands it to the shared
 * library and returns the path the library gives back. Two side records grow with the requests:
 * the road images that need drawing and the physics surfaces in use. Both are read out afterwards,
 * so roadTextures() and surfaceFiles() are complete only once the last request has been made.
 */
#include "tools/towngen/town_materials.h"

#include <cmath>

#include "tools/towngen/component_schema.h"
#include "tools/towngen/json_format.h"
#include "tools/towngen/texture_synth.h"

namespace towngen {

namespace {

std::string texturePath(const std::string& file) {
  return std::string(TownMaterials::kTextureFolder) + "/" + file;
}

}  // namespace

// Common route for untextured materials. Callers that pass no gloss, such as kerb() and paint(),
// get the 0.2 declared in the header.
std::string TownMaterials::plain(const std::string& base, const std::string& colour, double gloss) {
  MaterialSpec s;
  s.base = base;
  s.colour = colour;
  s.glossiness = gloss;
  return library_.use(s);
}

// The lane layout names both image and material: 1 and 1 lanes of 3.5 m give road_1_1.png, while 2
// and 1 lanes of 3.25 m give road_2_1_w325.png.
std::string TownMaterials::road(int forward, int backward, double laneWidth, double length) {
  std::string file = "road_" + std::to_string(forward) + "_" + std::to_string(backward);
  // Rounds instead of truncating, because 2.3 * 100 comes out just below 230 in floating point and
  // would otherwise become 229.
  long cm = std::lround(laneWidth * 100);
  if (cm != 350) file += "_w" + std::to_string(cm);
  file += ".png";
  // Keyed by the bare file name, without the texture folder, since the generator uses this key as
  // the output file name.
  roadTextures_[file] = {forward, backward, laneWidth};
  MaterialSpec s;
  // Cuts the four characters of ".png", so the material is called road_1_1.
  s.base = file.substr(0, file.size() - 4);
  s.texture = texturePath(file);
  // Only the length repeats. The image is drawn for the full set of lanes, so tileU keeps its
  // default.
  s.tileV = length / TextureSynth::kRoadTileLength;
  s.glossiness = 0.1;
  return library_.use(s);
}

// Repeats the image by real size in both directions, so a face twice as wide as the tile gets
// tileU 2 and the grain keeps its scale on faces of different sizes.
std::string TownMaterials::asphalt(double width, double length) {
  MaterialSpec s;
  s.base = "asphalt";
  s.texture = texturePath("asphalt.png");
  s.tileU = width / TextureSynth::kAsphaltTile;
  s.tileV = length / TextureSynth::kAsphaltTile;
  s.glossiness = 0.1;
  return library_.use(s);
}

// Sets no glossiness, so the default of MaterialSpec applies, unlike the other tiled surfaces.
std::string TownMaterials::pavement(double width, double length) {
  MaterialSpec s;
  s.base = "pavement";
  s.texture = texturePath("pavement.png");
  s.tileU = width / TextureSynth::kPavementTile;
  s.tileV = length / TextureSynth::kPavementTile;
  return library_.use(s);
}

std::string TownMaterials::grass(double width, double length) {
  MaterialSpec s;
  s.base = "grass";
  s.texture = texturePath("grass.png");
  s.tileU = width / TextureSynth::kGrassTile;
  s.tileV = length / TextureSynth::kGrassTile;
  s.glossiness = 0.05;
  return library_.use(s);
}

std::string TownMaterials::gravel(double width, double length) {
  MaterialSpec s;
  s.base = "gravel";
  s.texture = texturePath("gravel.png");
  s.tileU = width / TextureSynth::kGravelTile;
  s.tileV = length / TextureSynth::kGravelTile;
  s.glossiness = 0.05;
  return library_.use(s);
}

namespace {

struct SurfaceKind {
  const char* name;
  double dynamicFriction, staticFriction;
};
// Dry surfaces, rubber-free: concrete and asphalt grip best, loose gravel and grass least.
SurfaceKind surfaceKind(TownMaterials::Ground g) {
  switch (g) {
    case TownMaterials::Ground::Asphalt:
      return {"Asphalt", 0.8, 0.9};
    case TownMaterials::Ground::Gravel:
      return {"Gravel", 0.55, 0.65};
    case TownMaterials::Ground::Grass:
      return {"Grass", 0.45, 0.55};
    case TownMaterials::Ground::Concrete:
      return {"Concrete", 0.75, 0.85};
  }
  // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
  // warn when a new kind is not handled above.
  return {"Concrete", 0.75, 0.85};
}

}  // namespace

// Records the kind under its name, so repeated requests still yield one file. The returned path
// has no extension; surfaceFiles() adds ".json" to the file name.
std::string TownMaterials::surface(Ground g) {
  std::string name = surfaceKind(g).name;
  surfaces_[name] = g;
  return std::string(kSurfaceFolder) + "/" + name;
}

std::map<std::string, std::string> TownMaterials::surfaceFiles() const {
  std::map<std::string, std::string> out;
  for (const auto& [name, g] : surfaces_) {
    SurfaceKind k = surfaceKind(g);
    out[name + ".json"] = formatJson(schema::surfaceFile(k.dynamicFriction, k.staticFriction, 0));
  }
  return out;
}

std::string TownMaterials::kerb() {
  return plain("kerb", "#b4b2ac");
}
std::string TownMaterials::paint() {
  return plain("paint_white", "#e8e8e4");
}
std::string TownMaterials::facade(const std::string& family, const std::string& colour) {
  return plain("facade_" + family, colour, 0.15);
}
std::string TownMaterials::roof() {
  return plain("roof", "#5a5651", 0.1);
}
std::string TownMaterials::concrete() {
  return plain("concrete", "#9d9a94", 0.1);
}
std::string TownMaterials::metal() {
  return plain("metal", "#4b5055", 0.6);
}
// Builds its own specification because plain() cannot set an emission colour.
std::string TownMaterials::lampGlow() {
  MaterialSpec s;
  s.base = "lamp_glow";
  s.colour = "#fff4dc";
  s.emission = "#ffd9a0";
  return library_.use(s);
}
std::string TownMaterials::signBlue() {
  return plain("sign_blue", "#1f4fa8", 0.4);
}
std::string TownMaterials::bark() {
  return plain("bark", "#5b4330", 0.05);
}
// Wraps the variant onto three greens, with the name and colour using the same index: variant 4
// gives leaves_1 and "#4d7f30". It needs a variant of zero or more, as % keeps the sign of a
// negative number.
std::string TownMaterials::leaves(int variant) {
  static const char* kGreens[] = {"#3f6e2a", "#4d7f30", "#355f2b"};
  return plain("leaves_" + std::to_string(variant % 3), kGreens[variant % 3], 0.05);
}
std::string TownMaterials::stone() {
  return plain("stone", "#a9a397", 0.1);
}
std::string TownMaterials::water() {
  return plain("water", "#3c6e91", 0.9);
}

}  // namespace towngen
