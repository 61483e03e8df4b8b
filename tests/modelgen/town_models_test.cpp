// The town's street furniture: the nodes the town generator and the traffic lights switch,
// lit lenses that glow and show only when switched on, and a shelter that leaves room for the
// passengers who wait in it.
#include "tools/modelgen/town_models.h"

#include <gtest/gtest.h>

#include "tests/modelgen/glb_reader.h"
#include "tools/modelgen/glb_writer.h"

namespace {

using modelgen_test::Glb;

Glb read(const modelgen::Model& m) {
  Glb g;
  std::string error;
  EXPECT_TRUE(readGlb(modelgen::writeGlb(m), g, error)) << m.name() << ": " << error;
  return g;
}

bool glows(const Glb& g, int node) {
  bool any = false;
  for (const auto& m : g.materials(node)) any = any || m.contains("emissiveFactor");
  return any;
}

TEST(TownModels, LitLensesGlowInFrontOfTheirUnlitOnes) {
  // Signal lamps face +z: the lit lens stands in front, so showing it lights the lamp.
  const Glb head = read(modelgen::signalHead());
  for (const char* lamp : {"Red", "Amber", "Green"}) {
    const int off = head.node(std::string(lamp) + "/Off"),
              lit = head.node(std::string(lamp) + "/Lit");
    ASSERT_GE(off, 0) << lamp;
    ASSERT_GE(lit, 0) << lamp;
    EXPECT_TRUE(glows(head, lit)) << lamp;
    EXPECT_FALSE(glows(head, off)) << lamp;
    glm::vec3 offLo, offHi, litLo, litHi;
    ASSERT_TRUE(head.meshBounds(off, offLo, offHi) && head.meshBounds(lit, litLo, litHi));
    EXPECT_GT(litHi.z, offHi.z) << lamp;
  }
  // The street lamp shines down: its lit lens hangs just below the unlit one.
  const Glb lamp = read(modelgen::streetLamp(7.0, 1.6));
  const int off = lamp.node("Head/LensOff"), lit = lamp.node("Head/LensLit");
  ASSERT_GE(off, 0);
  ASSERT_GE(lit, 0);
  EXPECT_TRUE(glows(lamp, lit));
  EXPECT_FALSE(glows(lamp, off));
  glm::vec3 offLo, offHi, litLo, litHi;
  ASSERT_TRUE(lamp.meshBounds(off, offLo, offHi) && lamp.meshBounds(lit, litLo, litHi));
  EXPECT_LT(litLo.y, offLo.y);
  EXPECT_GE(lamp.node("LightPoint"), 0);
}

TEST(TownModels, ShelterLeavesRoomToWaitAndSit) {
  const Glb shelter = read(modelgen::busShelter());
  for (const char* path : {"Shelter/Roof", "Shelter/BackGlass", "Shelter/Bench", "Shelter/Fascia",
                           "Seats/Seat0", "Seats/Seat2", "WaitingArea"})
    EXPECT_GE(shelter.node(path), 0) << path;
  glm::vec3 benchLo, benchHi, roofLo, roofHi, frameLo, frameHi;
  ASSERT_TRUE(shelter.meshBounds(shelter.node("Shelter/Bench"), benchLo, benchHi));
  ASSERT_TRUE(shelter.meshBounds(shelter.node("Shelter/Roof"), roofLo, roofHi));
  ASSERT_TRUE(shelter.meshBounds(shelter.node("Shelter/Frame"), frameLo, frameHi));
  // At least 0.8 m of open floor between the bench and the open front, under the roof; the
  // standing place lies on it.
  EXPECT_GT(frameHi.z - benchHi.z, 0.8f);
  EXPECT_GE(roofHi.z, frameHi.z);
  const float waiting = shelter.doc["nodes"][shelter.node("WaitingArea")]["translation"][2];
  EXPECT_GT(waiting, benchHi.z + 0.3f);
  EXPECT_LT(waiting, frameHi.z);
  // Nothing stands in front of the shelter: the roof is the frontmost part, well above heads.
  EXPECT_GT(roofLo.y, 2.3f);
  // Glass is see-through from both sides.
  for (const auto& m : shelter.materials(shelter.node("Shelter/BackGlass"))) {
    EXPECT_EQ(m.value("alphaMode", "OPAQUE"), "BLEND");
    EXPECT_TRUE(m.value("doubleSided", false));
  }
}

}  // namespace
