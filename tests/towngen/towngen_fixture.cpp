/*
 * Reads the town description, runs the generator on it and flattens a scene's object tree into a
 * list of world placements. Description and town are built on first use and then shared read-only
 * by later callers. Placement runs top down, each object worked out from its parent's finished
 * world values.
 */
#include "tests/towngen/towngen_fixture.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace towngentest {

std::string sourcePath(const std::string& relative) {
  return std::string(BUS_SOURCE_DIR) + "/" + relative;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string& cena1Description() {
  static const std::string text = readText(sourcePath("assets/towns/CENA1.town.json"));
  return text;
}

const towngen::GeneratedTown& cena1() {
  static const towngen::GeneratedTown town = [] {
    towngen::GeneratedTown t;
    std::vector<std::string> errors;
    // Throwing leaves the static uninitialised, so the next call generates again.
    if (!towngen::TownGenerator::generate(cena1Description(), t, errors))
      throw std::runtime_error("CENA1 does not generate: " +
                               (errors.empty() ? "" : errors.front()));
    return t;
  }();
  return town;
}

towngen::Footprint PlacedObject::footprint() const {
  double a = yaw * 3.14159265358979323846 / 180.0;
  // The last pair is where local z points: yaw 90 gives (1, 0). fabs keeps half sizes positive for
  // mirrored objects.
  return {{x, z}, 0.5 * std::fabs(sz), 0.5 * std::fabs(sx), {std::sin(a), std::cos(a)}};
}

namespace {

void walk(const nlohmann::json& o, const PlacedObject& parent, std::vector<PlacedObject>& out) {
  PlacedObject p;
  p.path = parent.path.empty() ? o.value("name", "") : parent.path + "/" + o.value("name", "");
  p.tag = o.value("tag", "");
  auto vec = [&](const char* key, double d) {
    std::vector<double> v{d, d, d};
    if (o.contains(key)) v = o[key].get<std::vector<double>>();
    return v;
  };
  std::vector<double> pos = vec("position", 0), rot = vec("rotation", 0), scl = vec("scale", 1);
  double a = parent.yaw * 3.14159265358979323846 / 180.0;
  // Local x turns to (cos, -sin), local z to (sin, cos) under a yaw a (left-handed, y up).
  double lx = pos[0] * parent.sx, lz = pos[2] * parent.sz;
  // Parent scale is applied before its turn: under yaw 90, a child at local z 10 lands at parent x
  // + 10.
  p.x = parent.x + lx * std::cos(a) + lz * std::sin(a);
  p.z = parent.z - lx * std::sin(a) + lz * std::cos(a);
  p.y = parent.y + pos[1] * parent.sy;
  p.yaw = parent.yaw + rot[1];
  // Absolute values keep opposite tilts from cancelling: 5 under -5 gives 10.
  p.pitchRoll = parent.pitchRoll + std::fabs(rot[0]) + std::fabs(rot[2]);
  p.sx = parent.sx * scl[0], p.sy = parent.sy * scl[1], p.sz = parent.sz * scl[2];
  for (const auto& c : o.value("components", nlohmann::json::array())) {
    std::string type = c.value("type", "");
    if ((type == "BoxCollider" || type == "TerrainCollider") && !c.value("isTrigger", false))
      p.solid = true;
    if (type == "MeshFilter") p.mesh = c.value("mesh", "");
  }
  // Parents precede their children in the list.
  out.push_back(p);
  for (const auto& child : o.value("children", nlohmann::json::array())) walk(child, p, out);
}

}  // namespace

std::vector<PlacedObject> placeObjects(const nlohmann::json& scene) {
  std::vector<PlacedObject> out;
  // Zero position and unit scale leave top-level objects where their own values put them.
  PlacedObject root;
  for (const auto& o : scene.at("objects")) {
    walk(o, root, out);
  }
  return out;
}

}  // namespace towngentest
