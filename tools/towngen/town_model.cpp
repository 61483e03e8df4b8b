#include "tools/towngen/town_model.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/modelgen/facade_textures.h"
#include "tools/modelgen/glb_writer.h"
#include "tools/modelgen/materials.h"
#include "tools/modelgen/model.h"

namespace towngen {

namespace {

using modelgen::FacadeRows;
using modelgen::MeshBuilder;
using Vec3 = modelgen::Vec3;
using UV = modelgen::Vec2;

constexpr double kFootY = -0.3;  // m: walls reach under the pavement, as the boxes did
constexpr double kTexel = 1.0 / FacadeRows::kHeight;

// Heights of a building's storeys.
struct Storeys {
  double ground = 4.0;  // m, top of the street-level storey
  double storey = 3.2;  // m per upper storey
  int upper = 0;        // upper storeys
  double top = 0;       // m, top of the walls
};

Storeys storeysOf(BuildingStyle::Facade facade, double height) {
  Storeys s;
  if (facade == BuildingStyle::Facade::Houses) s.ground = 3.0, s.storey = 2.9;
  s.ground = std::min(s.ground, height - 0.4);
  s.upper = std::max(0, static_cast<int>(std::floor((height - s.ground - 0.5) / s.storey)));
  s.top = height;
  return s;
}

// A band of wall from y0 to y1 over u0 … u1 of texture across, in texture rows vTop … vBottom.
void band(MeshBuilder& mb, Vec3 origin, Vec3 along, Vec3 normal, double x0, double x1, double y0,
          double y1, double u0, double u1, double vTop, double vBottom) {
  const Vec3 up{0, 1, 0};
  const Vec3 a = origin + along * x0 + up * y0, b = origin + along * x1 + up * y0;
  const Vec3 c = origin + along * x1 + up * y1, d = origin + along * x0 + up * y1;
  mb.quad(a, b, c, d, normal, UV{u0, vBottom - kTexel}, UV{u1, vBottom - kTexel},
          UV{u1, vTop + kTexel}, UV{u0, vTop + kTexel});
}

// One wall seen from outside: `origin` its bottom-left corner at y 0, `along` to the right.
// The street front gets shop fronts or windows with the door in its middle bay.
void wall(MeshBuilder& mb, Vec3 origin, Vec3 along, Vec3 normal, double length, const Storeys& s,
          bool street) {
  const int bays = std::max(1, static_cast<int>(std::lround(length / TownModel::kBayWidth)));
  const double bay = length / bays;
  if (street) {
    for (int i = 0; i < bays; ++i) {
      const bool door = i == bays / 2;
      band(mb, origin, along, normal, i * bay, (i + 1) * bay, kFootY, s.ground, 0, 1,
           door ? FacadeRows::kDoorTop : FacadeRows::kStreetTop,
           door ? FacadeRows::kDoorBottom : FacadeRows::kStreetBottom);
    }
  } else {
    band(mb, origin, along, normal, 0, length, kFootY, s.ground, 0, bays, FacadeRows::kUpperTop,
         FacadeRows::kUpperBottom);
  }
  for (int k = 0; k < s.upper; ++k)
    band(mb, origin, along, normal, 0, length, s.ground + k * s.storey,
         s.ground + (k + 1) * s.storey, 0, bays, FacadeRows::kUpperTop, FacadeRows::kUpperBottom);
  const double plainFrom = s.ground + s.upper * s.storey;
  if (s.top - plainFrom > 0.01)
    band(mb, origin, along, normal, 0, length, plainFrom, s.top, 0, bays, FacadeRows::kPlainTop,
         FacadeRows::kPlainBottom);
}

// The four walls of a w × d box centred on the origin, front facing +z. Each runs left to right
// as seen from outside (in the game's left-handed axes, facing +z the viewer's right is −x).
void walls(MeshBuilder& mb, double w, double d, const Storeys& s, bool hasStreetFront) {
  const double hw = 0.5 * w, hd = 0.5 * d;
  wall(mb, {hw, 0, hd}, {-1, 0, 0}, {0, 0, 1}, w, s, hasStreetFront);  // front
  wall(mb, {-hw, 0, -hd}, {1, 0, 0}, {0, 0, -1}, w, s, false);         // back
  wall(mb, {hw, 0, -hd}, {0, 0, 1}, {1, 0, 0}, d, s, false);           // right side
  wall(mb, {-hw, 0, hd}, {0, 0, -1}, {-1, 0, 0}, d, s, false);         // left side
}

void flatRoof(MeshBuilder& mb, double w, double d, double y) {
  mb.quad({-0.5 * w, y, -0.5 * d}, {0.5 * w, y, -0.5 * d}, {0.5 * w, y, 0.5 * d},
          {-0.5 * w, y, 0.5 * d}, {0, 1, 0}, {0, 0}, {w / 4, 0}, {w / 4, d / 4}, {0, d / 4});
}

// A moulded cornice round the top of the walls, standing out from them and rising above the
// roof as a low parapet, so that the roof's edge reads from the street.
void cornice(MeshBuilder& mb, double w, double d, double top) {
  const double out = 0.3, y0 = top - 0.35, y1 = top + 0.5, y = 0.5 * (y0 + y1), h = y1 - y0;
  mb.box({0, y, 0.5 * d + 0.5 * out - 0.15}, {w + 2 * out, h, out + 0.3});
  mb.box({0, y, -0.5 * d - 0.5 * out + 0.15}, {w + 2 * out, h, out + 0.3});
  mb.box({0.5 * w + 0.5 * out - 0.15, y, 0}, {out + 0.3, h, d - 0.3});
  mb.box({-0.5 * w - 0.5 * out + 0.15, y, 0}, {out + 0.3, h, d - 0.3});
}

// Awnings over the shop windows of the street front (not over the door), sloping out.
void awnings(MeshBuilder& mb, double w, double d, const Storeys& s) {
  const int bays = std::max(1, static_cast<int>(std::lround(w / TownModel::kBayWidth)));
  const double bay = w / bays, reach = 1.3, drop = 0.55, y = s.ground - 0.95;
  for (int i = 0; i < bays; ++i) {
    if (i == bays / 2) continue;
    const double x0 = -0.5 * w + i * bay + 0.25, x1 = -0.5 * w + (i + 1) * bay - 0.25;
    const Vec3 a{x0, y, 0.5 * d}, b{x1, y, 0.5 * d};
    const Vec3 c{x1, y - drop, 0.5 * d + reach}, e{x0, y - drop, 0.5 * d + reach};
    const Vec3 up = glm::normalize(Vec3{0, reach, drop});
    mb.quad(a, b, c, e, up, {0, 0}, {1, 0}, {1, 1}, {0, 1});
    mb.quad(a, b, c, e, -up, {0, 0}, {1, 0}, {1, 1}, {0, 1});
    // Its valance, hanging at the front edge, seen from both sides.
    const Vec3 f{x0, y - drop - 0.25, 0.5 * d + reach}, g{x1, y - drop - 0.25, 0.5 * d + reach};
    mb.quad(e, c, g, f, {0, 0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1});
    mb.quad(e, c, g, f, {0, 0, -1}, {0, 0}, {1, 0}, {1, 1}, {0, 1});
  }
}

glm::dmat4 placement(Vec2 centre, Vec2 facing) {
  const double yaw = std::atan2(facing.x, facing.z);
  return glm::rotate(glm::translate(glm::dmat4(1), Vec3{centre.x, 0, centre.z}), yaw,
                     Vec3{0, 1, 0});
}

std::string facadeMaterial(BuildingStyle::Facade f, const std::string& colour) {
  return std::string(f == BuildingStyle::Facade::Shops ? "facade_shops_" : "facade_houses_") +
         colour.substr(1);
}

}  // namespace

void TownModel::addSkylineBlock(const std::string& name, Vec2 centre, Vec2 facing, double width,
                                double depth, double height) {
  skyline_.push_back({name, centre, facing, width, depth, height});
}

std::vector<uint8_t> TownModel::write() const {
  using modelgen::MaterialDef;
  modelgen::Model model("town");
  model.setImage("facade_shops", modelgen::facadeTexture(modelgen::FacadeKind::Shops).png());
  model.setImage("facade_houses", modelgen::facadeTexture(modelgen::FacadeKind::Houses).png());
  auto facadeLook = [](const std::string& colour, const std::string& image) {
    MaterialDef m = modelgen::plastic(modelgen::rgba(colour.c_str()), 0.85);
    m.baseColorImage = image;
    return m;
  };
  model.setMaterial("roof", modelgen::plastic(modelgen::rgba("#5a5651"), 0.9));
  model.setMaterial("cornice", modelgen::plastic(modelgen::rgba("#d9d3c6"), 0.85));
  model.setMaterial("eaves", modelgen::plastic(modelgen::rgba("#8a4e38"), 0.8));
  static const char* kAwningColours[kAwnings] = {"#a8322c", "#2f6b4a", "#2c4f8a"};
  for (int i = 0; i < kAwnings; ++i)
    model.setMaterial("awning_" + std::to_string(i),
                      modelgen::plastic(modelgen::rgba(kAwningColours[i]), 0.9));

  // One mesh per block: the static batches merge them further, per region and material.
  std::map<std::string, MeshBuilder> groups;
  for (const Building& b : buildings_) {
    const std::string look = facadeMaterial(b.facade, b.colour);
    const bool shops = b.facade == BuildingStyle::Facade::Shops;
    model.setMaterial(look, facadeLook(b.colour, shops ? "facade_shops" : "facade_houses"));
    const Storeys s = storeysOf(b.facade, b.height);
    MeshBuilder local;
    local.material(look);
    walls(local, b.frontage, b.depth, s, true);
    if (shops) {
      local.material("roof");
      flatRoof(local, b.frontage, b.depth, s.top);
      local.material("cornice");
      cornice(local, b.frontage, b.depth, s.top);
      local.material("awning_" + std::to_string(std::clamp(b.awning, 0, kAwnings - 1)));
      awnings(local, b.frontage, b.depth, s);
    } else {
      // Eaves standing out all round: the roof of a house.
      local.material("eaves");
      local.box({0, s.top + 0.1, 0}, {b.frontage + 0.8, 0.2, b.depth + 0.8});
    }
    groups[b.group].append(local.take(), placement(b.centre, b.facing));
  }
  const int buildingsRoot = model.node("Buildings");
  for (auto& [name, mesh] : groups) model.meshNode(name, buildingsRoot, Vec3(0), mesh.take());

  if (!skyline_.empty()) {
    model.setImage("skyline", modelgen::skylineTexture().png());
    model.setMaterial("skyline", facadeLook("#9aa3ad", "skyline"));
    MeshBuilder all;
    for (const SkylineBlock& k : skyline_) {
      // Whole walls in one quad each: the texture is one bay of one storey.
      const double storey = 3.5, w = k.width, d = k.depth, h = k.height;
      const double bx = std::max(1.0, std::round(w / kBayWidth));
      const double bz = std::max(1.0, std::round(d / kBayWidth));
      const double fy = std::max(1.0, std::round(h / storey));
      MeshBuilder local;
      local.material("skyline");
      auto face = [&](Vec3 o, Vec3 along, double len, double bays, Vec3 n) {
        local.quad(o, o + along * len, o + along * len + Vec3{0, h, 0}, o + Vec3{0, h, 0}, n,
                   {0, fy}, {bays, fy}, {bays, 0}, {0, 0});
      };
      face({0.5 * w, 0, 0.5 * d}, {-1, 0, 0}, w, bx, {0, 0, 1});
      face({-0.5 * w, 0, -0.5 * d}, {1, 0, 0}, w, bx, {0, 0, -1});
      face({0.5 * w, 0, -0.5 * d}, {0, 0, 1}, d, bz, {1, 0, 0});
      face({-0.5 * w, 0, 0.5 * d}, {0, 0, -1}, d, bz, {-1, 0, 0});
      local.material("roof");
      flatRoof(local, w, d, h);
      all.append(local.take(), placement(k.centre, k.facing));
    }
    model.meshNode("Skyline", -1, Vec3(0), all.take());
  }
  return modelgen::writeGlb(model);
}

}  // namespace towngen
