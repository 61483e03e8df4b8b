// The model tool: its committed output is what the code makes, every model is a well-formed
// glTF binary, and the city bus has the nodes, materials and extents the template and the
// vehicle rely on.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/modelgen/glb_reader.h"
#include "tools/modelgen/catalogue.h"

namespace {

using modelgen_test::Glb;

// Runs the generator once per test process, on first use, and shares the result. Problems it
// reports become failures of whichever test happens to call this first; the outputs are still
// returned, so the later checks run as well.
const modelgen::Outputs& outputs() {
  static const modelgen::Outputs out = [] {
    std::vector<std::string> problems;
    modelgen::Outputs o = modelgen::buildAll(problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
    return o;
  }();
  return out;
}

// A file that cannot be opened gives an empty vector, so a missing asset shows up below as a stale
// one instead of needing a case of its own.
std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Parses a model on first request and keeps it for the tests that follow. The returned reference
// stays valid while other models are added, because std::map does not move its elements; a vector
// or a similar container would break callers that hold on to a Glb. The path must be one of the
// generator's outputs, since at() throws for others.
const Glb& model(const std::string& path) {
  static std::map<std::string, Glb> cache;
  auto it = cache.find(path);
  if (it != cache.end()) return it->second;
  Glb g;
  std::string error;
  // This expectation does not stop the test, so a model that fails validation is cached too and
  // its message appears only on the first request.
  EXPECT_TRUE(readGlb(outputs().at(path), g, error)) << path << ": " << error;
  return cache[path] = std::move(g);
}

TEST(ModelGenerator, CommittedOutputIsUpToDate) {
  const std::string hint = " is stale: run `cmake --build <build> --target generate_models`";
  // Output paths are relative to the assets folder. The bytes are compared inside EXPECT_TRUE so
  // that a mismatch prints the path and the hint, not the contents of two binaries.
  for (const auto& [path, bytes] : outputs())
    EXPECT_TRUE(readFile(std::string(BUS_SOURCE_DIR) + "/assets/" + path) == bytes)
        << "assets/" << path << hint;
}

TEST(ModelGenerator, EveryModelIsAWellFormedGlb) {
  for (const auto& [path, bytes] : outputs()) {
    if (!path.ends_with(".glb")) continue;
    Glb g;
    std::string error;
    EXPECT_TRUE(readGlb(bytes, g, error)) << path << ": " << error;
  }
  // The reader itself refuses what the engine's loader must refuse.
  std::vector<uint8_t> truncated = outputs().at("models/citybus_wheel_front.glb");
  // Half the bytes no longer match the total length stated in the header, so readGlb() refuses the
  // file at its first check.
  truncated.resize(truncated.size() / 2);
  Glb g;
  std::string error;
  EXPECT_FALSE(readGlb(truncated, g, error));
}

TEST(CityBusModel, HasTheNodesTheTemplateAddresses) {
  for (const char* file : {"models/citybus.glb", "models/citybus_intercity.glb"}) {
    const Glb& bus = model(file);
    // Paths start at a scene root and are matched part by part, so renaming or moving a parent
    // node breaks each path beneath it. EXPECT_GE lets the loop go on, and one run lists all the
    // missing nodes of both files.
    for (const char* path : {"Body/PanelLeft",
                             "Body/PanelRight",
                             "Body/PanelFront",
                             "Body/PanelRear",
                             "Body/Roof",
                             "Body/Glass",
                             "Body/Windscreen",
                             "Body/FrontDoor/LeafFront",
                             "Body/FrontDoor/LeafRear",
                             "Body/MiddleDoor/LeafFront",
                             "Body/MiddleDoor/LeafRear",
                             "Body/MirrorLeft",
                             "Body/MirrorRight",
                             "Body/DestinationSign",
                             "Body/FrontBumper",
                             "Body/RearBumper",
                             "Lamps/Head/Off",
                             "Lamps/Head/Low",
                             "Lamps/Head/High",
                             "Lamps/Brake/Off",
                             "Lamps/Brake/On",
                             "Lamps/Reverse/Off",
                             "Lamps/Reverse/On",
                             "Lamps/IndicatorLeft/Off",
                             "Lamps/IndicatorLeft/On",
                             "Lamps/IndicatorRight/Off",
                             "Lamps/IndicatorRight/On",
                             "Cab/Floor",
                             "Cab/Ceiling",
                             "Cab/DriverSeat",
                             "Cab/PassengerSeats",
                             "Cab/Dashboard",
                             "Cab/Dashboard/Instruments/SpeedNeedle",
                             "Cab/Dashboard/Instruments/RpmNeedle",
                             "Cab/Dashboard/Instruments/FuelNeedle",
                             "Cab/SteeringColumn/SteeringWheel"})
      EXPECT_GE(bus.node(path), 0) << file << ": no node " << path;
  }
}

TEST(CityBusModel, GlassIsTransparentAndLitLampsGlowBehindTheirLenses) {
  const Glb& bus = model("models/citybus.glb");
  for (const char* path : {"Body/Glass", "Body/Windscreen"}) {
    // materials() gives an empty list for a missing node; that both paths exist is checked by
    // HasTheNodesTheTemplateAddresses.
    for (const auto& m : bus.materials(bus.node(path))) {
      // The fallbacks are glTF's defaults: a material that leaves these fields out is opaque and
      // single-sided, and fails here. Index 3 of the base colour is its alpha.
      EXPECT_EQ(m.value("alphaMode", "OPAQUE"), "BLEND") << path;
      EXPECT_LT(m["pbrMetallicRoughness"]["baseColorFactor"][3].get<float>(), 0.6f) << path;
      EXPECT_TRUE(m.value("doubleSided", false)) << path << " must show from the cab too";
    }
  }
  struct Lamp {
    const char* lit;
    const char* unlit;
    // Tells which end of the bus the lamp is on, and so which way along z is outwards: +z at the
    // front, −z at the rear.
    bool front;
  };
  for (const Lamp& l : {Lamp{"Lamps/Head/Low", "Lamps/Head/Off", true},
                        Lamp{"Lamps/Brake/On", "Lamps/Brake/Off", false},
                        Lamp{"Lamps/Reverse/On", "Lamps/Reverse/Off", false}}) {
    for (const auto& m : bus.materials(bus.node(l.lit)))
      EXPECT_TRUE(m.contains("emissiveFactor")) << l.lit << " does not glow";
    for (const auto& m : bus.materials(bus.node(l.unlit)))
      EXPECT_FALSE(m.contains("emissiveFactor")) << l.unlit << " glows while off";
    // With both shown (no lights logic yet) the unlit lens covers the lit one.
    glm::vec3 litLo, litHi, offLo, offHi;
    // The corners are not set when meshBounds() returns false, so the test has to stop here before
    // comparing them. They are in each mesh's own space, so the comparison relies on the lit and
    // unlit nodes being placed alike.
    ASSERT_TRUE(bus.meshBounds(bus.node(l.lit), litLo, litHi));
    ASSERT_TRUE(bus.meshBounds(bus.node(l.unlit), offLo, offHi));
    // The outermost faces are compared. At the front, a lit face at z = 5.98 behind an unlit one
    // at 6.00 passes; at the rear the signs turn round, and −5.98 behind −6.00 passes.
    if (l.front)
      EXPECT_LT(litHi.z, offHi.z) << l.lit;
    else
      EXPECT_GT(litLo.z, offLo.z) << l.lit;
  }
}

TEST(CityBusModel, BodyMatchesThePhysics) {
  // The collider is 2.55 × 12 m (docs/citybus.md); the panels lie on it and the doors sit on
  // the right-hand side (+x in the game, −x in glTF's mirrored axes).
  const Glb& bus = model("models/citybus.glb");
  glm::vec3 lo, hi;
  for (const char* panel :
       {"Body/PanelLeft", "Body/PanelRight", "Body/PanelFront", "Body/PanelRear", "Body/Roof"}) {
    // lo and hi are shared by the whole loop, so without the stop a failed lookup would be judged
    // by the previous panel's corners.
    ASSERT_TRUE(bus.meshBounds(bus.node(panel), lo, hi)) << panel;
    // Half of 2.55 is 1.275 and half of 12 is 6, so the limits leave 5 mm at the sides and 1 cm at
    // the ends.
    EXPECT_GE(lo.x, -1.28f) << panel;
    EXPECT_LE(hi.x, 1.28f) << panel;
    EXPECT_GE(lo.z, -6.01f) << panel;
    EXPECT_LE(hi.z, 6.01f) << panel;
    EXPECT_LE(hi.y, 3.45f) << panel;
  }
  const auto& door = bus.doc["nodes"][bus.node("Body/FrontDoor")];
  // A node's translation is relative to its parent, here Body, so these numbers hold for the bus
  // as a whole only while Body itself has no offset.
  EXPECT_LT(door["translation"][0].get<float>(), -1.0f);
  EXPECT_NEAR(door["translation"][2].get<float>(), 4.9f, 0.01f);  // the front door point
  // Panels are cut finely enough to dent.
  const auto& mesh =
      bus.doc["meshes"][bus.doc["nodes"][bus.node("Body/PanelLeft")]["mesh"].get<int>()];
  // A mesh may be split into several primitives, so their vertex counts are added up before the
  // comparison.
  size_t vertices = 0;
  for (const auto& p : mesh["primitives"])
    vertices += bus.doc["accessors"][p["attributes"]["POSITION"].get<int>()]["count"].get<size_t>();
  EXPECT_GT(vertices, 500u);
}

}  // namespace
