// The generated scene seen from above: buildings, trees and lamps keep off the carriageways
// and pavements, buildings do not overlap each other, the bus starts in the terminal bay
// facing along the road, and the ground kinds carry the tags the vehicle's grip matching uses.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/towngen/towngen_fixture.h"
#include "tools/towngen/footprint.h"

using towngen::Footprint;
using towngentest::PlacedObject;

namespace {

bool startsWith(const std::string& s, const std::string& p) {
  return s.rfind(p, 0) == 0;
}
std::string leaf(const std::string& path) {
  return path.substr(path.rfind('/') + 1);
}
// Scene files hold millimetres: pieces laid edge to edge may seem to overlap by that much.
constexpr double kRounding = 0.005;  // m

class Layout : public ::testing::Test {
 protected:
  void SetUp() override {
    objects = towngentest::placeObjects(nlohmann::json::parse(towngentest::cena1().sceneText));
    for (const PlacedObject& o : objects) {
      bool road = startsWith(o.path, "Roads/") || leaf(o.path) == "Driveway";
      if (road && (o.tag == "Asphalt" || o.tag == "Gravel")) roadways.push_back(&o);
      std::string name = leaf(o.path);
      if (road && !o.tag.size() && !o.mesh.empty()) walkways.push_back(&o);
      if (startsWith(o.path, "Blocks/") && startsWith(name, "Building_")) buildings.push_back(&o);
      if (o.path == "Terminal/Building") buildings.push_back(&o);
      if (startsWith(o.path, "Garage/") && name != "Floor" && name != "Roof")
        buildings.push_back(&o);
      if (startsWith(o.path, "Blocks/") && name == "Trunk") obstacles.push_back(&o);
      if (startsWith(o.path, "Lamps/") && name == "PoleSolid") obstacles.push_back(&o);
      if (startsWith(o.path, "Places/Stops/") && o.solid) obstacles.push_back(&o);
      if (startsWith(o.path, "Terminal/Shelter/")) obstacles.push_back(&o);
    }
  }
  const PlacedObject* find(const std::string& path) const {
    for (const PlacedObject& o : objects)
      if (o.path == path) return &o;
    return nullptr;
  }
  std::vector<PlacedObject> objects;
  std::vector<const PlacedObject*> roadways, walkways, buildings, obstacles;
};

TEST(FootprintOverlap, SeparatesTouchingAndTurnedRectangles) {
  struct Case {
    Footprint a, b;
    bool overlap;
    const char* what;
  };
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      {{{0, 0}, 1, 1, {0, 1}}, {{1.5, 0}, 1, 1, {0, 1}}, true, "half covered"},
      {{{0, 0}, 1, 1, {0, 1}}, {{2, 0}, 1, 1, {0, 1}}, false, "edge to edge"},
      {{{0, 0}, 1, 1, {0, 1}}, {{2.5, 0}, 1, 1, {0, 1}}, false, "apart"},
      {{{0, 0}, 5, 0.5, {1, 0}}, {{4, 0}, 0.2, 0.2, {0, 1}}, true, "inside a long strip along x"},
      {{{0, 0}, 5, 0.5, {1, 0}}, {{0, 4}, 0.2, 0.2, {0, 1}}, false, "beside a long strip along x"},
      // A diamond whose corner reaches into the square only when it is near enough.
      {{{0, 0}, 1, 1, {0, 1}}, {{2.3, 0}, 1, 1, {s, s}}, true, "turned corner reaching in"},
      {{{0, 0}, 1, 1, {0, 1}}, {{2.5, 0}, 1, 1, {s, s}}, false, "turned corner short of it"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.overlaps(c.b), c.overlap) << c.what;
    EXPECT_EQ(c.b.overlaps(c.a), c.overlap) << c.what << " (swapped)";
  }
}

TEST_F(Layout, EverythingTurnsOnlyAboutTheVertical) {
  // The sun and the minimap camera (which looks straight down) are the only exceptions.
  for (const PlacedObject& o : objects)
    if (o.path != "Sun" && o.path != "PlayerIcon/MinimapCamera") {
      EXPECT_EQ(o.pitchRoll, 0) << o.path;
    }
}

TEST_F(Layout, BuildingsStandOffCarriagewaysAndPavements) {
  ASSERT_FALSE(buildings.empty());
  ASSERT_FALSE(roadways.empty());
  ASSERT_FALSE(walkways.empty());
  for (const PlacedObject* b : buildings) {
    Footprint f = b->footprint();
    for (const PlacedObject* r : roadways)
      EXPECT_FALSE(f.overlaps(r->footprint(), kRounding)) << b->path << " on " << r->path;
    for (const PlacedObject* w : walkways)
      EXPECT_FALSE(f.overlaps(w->footprint(), kRounding)) << b->path << " on " << w->path;
  }
}

TEST_F(Layout, BuildingsDoNotOverlapEachOther) {
  for (size_t i = 0; i < buildings.size(); ++i)
    for (size_t j = i + 1; j < buildings.size(); ++j) {
      // The garage's walls meet at its corners by design.
      if (startsWith(buildings[i]->path, "Garage/") && startsWith(buildings[j]->path, "Garage/"))
        continue;
      EXPECT_FALSE(buildings[i]->footprint().overlaps(buildings[j]->footprint(), kRounding))
          << buildings[i]->path << " and " << buildings[j]->path;
    }
}

TEST_F(Layout, TreesLampsAndSheltersKeepOffTheCarriageway) {
  ASSERT_FALSE(obstacles.empty());
  for (const PlacedObject* o : obstacles)
    for (const PlacedObject* r : roadways)
      EXPECT_FALSE(o->footprint().overlaps(r->footprint(), kRounding))
          << o->path << " on " << r->path;
}

TEST_F(Layout, BusStartsInTheTerminalBayFacingAlongTheRoad) {
  const PlacedObject* spawn = find("BusSpawn");
  const PlacedObject* bay = find("Roads/Edges/W-A2/TerminalBay");
  ASSERT_TRUE(spawn && bay);
  Footprint f = bay->footprint();
  EXPECT_TRUE(f.contains({spawn->x, spawn->z}, 1e-6));
  // Facing along the bay (either way would be along; the bay opens off the eastbound lane).
  double d = std::fmod(std::fabs(spawn->yaw - bay->yaw), 360.0);
  EXPECT_NEAR(d, 0, 1e-3);
  EXPECT_NEAR(spawn->y, 0, 1e-9) << "the spawn point lies on the road surface";
  // A 12 m bus fits in the bay ahead of and behind the spawn point.
  EXPECT_GE(f.halfAlong, 6.0);
}

// The scripted drive on the main street (acceleration, top speed, braking) needs a long
// straight run of road ahead of its start, with nothing but asphalt under the bus.
TEST_F(Layout, MainStreetStartHasALongStraightRunAhead) {
  const PlacedObject* start = find("Places/MainStreetStart");
  ASSERT_TRUE(start);
  const double a = start->yaw * 3.14159265358979323846 / 180.0;
  const double kRun = 1800;      // m, enough to reach 100 km/h and brake again
  const double kHalfBus = 1.25;  // m each side of the lane centre
  for (double d = 0; d <= kRun; d += 1.0) {
    for (double side : {-kHalfBus, 0.0, kHalfBus}) {
      towngen::Vec2 p{start->x + d * std::sin(a) + side * std::cos(a),
                      start->z + d * std::cos(a) - side * std::sin(a)};
      bool onRoad = false;
      for (const PlacedObject* r : roadways)
        onRoad = onRoad || r->footprint().contains(p, kRounding);
      ASSERT_TRUE(onRoad) << "the run leaves the road " << d << " m ahead of the start";
    }
  }
}

TEST_F(Layout, GroundKindsCarryTheirTags) {
  struct Case {
    const char* path;
    const char* tag;
  };
  const Case cases[] = {
      {"Terrain", "Grass"},
      {"Roads/Edges/B2-C2/Carriageway", "Asphalt"},
      {"Roads/Junctions/B2/Pad", "Asphalt"},
      {"Roads/Edges/G1-G2/Carriageway", "Gravel"},
      {"Blocks/Q22/Lawn", "Grass"},
  };
  for (const Case& c : cases) {
    const PlacedObject* o = find(c.path);
    ASSERT_TRUE(o) << c.path;
    EXPECT_EQ(o->tag, c.tag) << c.path;
    EXPECT_TRUE(o->solid) << c.path << " must be driven on";
  }
  // Everything tagged as ground is solid ground.
  for (const PlacedObject& o : objects)
    if (o.tag == "Asphalt" || o.tag == "Gravel" || o.tag == "Grass") {
      EXPECT_TRUE(o.solid) << o.path;
    }
}

}  // namespace
