// The generator: same description, same bytes; the committed output is what the committed
// description generates; faulty descriptions are refused with a message naming the fault.
#include <gtest/gtest.h>

#include <functional>

#include "tests/towngen/towngen_fixture.h"
#include "tools/towngen/material_library.h"
#include "tools/towngen/town_generator.h"
#include "tools/towngen/town_materials.h"

using towngen::GeneratedTown;
using towngen::TownGenerator;
using towngentest::cena1;
using towngentest::cena1Description;
using towngentest::readText;
using towngentest::sourcePath;

// Runs the town generator on the committed description and checks its result three ways: against a
// second run, against the files in the repository, and against descriptions broken on purpose. The
// first two compare whole texts and byte arrays, so a change in number formatting or member order
// fails them just as a moved street does. The last edits a copy of the description text for each
// case and looks at the messages the generator returns.
TEST(TownGenerator, GeneratesTheSameBytesTwice) {
  GeneratedTown again;
  std::vector<std::string> errors;
  ASSERT_TRUE(TownGenerator::generate(cena1Description(), again, errors)) << errors.front();
  const GeneratedTown& first = cena1();
  EXPECT_EQ(first.sceneText, again.sceneText);
  EXPECT_EQ(first.graphText, again.graphText);
  EXPECT_EQ(first.materials, again.materials);
  EXPECT_EQ(first.surfaces, again.surfaces);
  EXPECT_EQ(first.textures, again.textures);
}

// The scene, graph, materials and textures in the repository must be what the committed
// description generates now; otherwise someone edited the output by hand or forgot to run
// the generate_town target.
TEST(TownGenerator, CommittedOutputIsUpToDate) {
  const GeneratedTown& town = cena1();
  const std::string hint = " is stale: run `cmake --build <build> --target generate_town`";
  // Compared inside EXPECT_TRUE rather than with EXPECT_EQ, so a failure prints the path and the
  // hint instead of two whole files.
  EXPECT_TRUE(readText(sourcePath("assets/scenes/CENA1.json")) == town.sceneText)
      << "assets/scenes/CENA1.json" << hint;
  EXPECT_TRUE(readText(sourcePath("assets/towns/CENA1.graph.json")) == town.graphText)
      << "assets/towns/CENA1.graph.json" << hint;
  // The map key is the file name below the material folder, and that folder depends on the town's
  // name; surfaces and textures go to folders that do not.
  for (const auto& [file, text] : town.materials) {
    std::string path = "assets/" + towngen::MaterialLibrary::folderFor(town.name) + "/" + file;
    EXPECT_TRUE(readText(sourcePath(path)) == text) << path << hint;
  }
  for (const auto& [file, text] : town.surfaces) {
    std::string path = std::string("assets/") + towngen::TownMaterials::kSurfaceFolder + "/" + file;
    EXPECT_TRUE(readText(sourcePath(path)) == text) << path << hint;
  }
  for (const auto& [file, png] : town.textures) {
    std::string path = "assets/textures/" + file;
    // The image bytes are copied into a string by range, which keeps zero bytes, so the comparison
    // covers the full length of the file.
    EXPECT_TRUE(readText(sourcePath(path)) == std::string(png.begin(), png.end())) << path << hint;
  }
}

TEST(TownGenerator, RefusesFaultyDescriptionsWithAMessage) {
  // Each case edits the committed description and names a part of the expected message.
  struct Case {
    const char* what;
    // Changes the description text in place before it is generated.
    std::function<void(std::string&)> edit;
    // Matched as a substring, so the wording around it may change freely.
    const char* message;
  };
  // Builds an edit that replaces the first occurrence only. The inner lambda captures both strings
  // by value because it runs after the arguments of replace() are gone.
  auto replace = [](const std::string& from, const std::string& to) {
    return [from, to](std::string& s) {
      size_t at = s.find(from);
      // Guards against a case that no longer edits anything: the search text must occur in the
      // committed description exactly, spacing included. ASSERT_NE leaves only this lambda, so the
      // loop below still goes on with the unedited text.
      ASSERT_NE(at, std::string::npos) << from;
      s.replace(at, from.size(), to);
    };
  };
  // Each edit is meant to bring in one fault, and its numbers depend on the rest of the
  // description. Stop P1 on B2-C2 shows this: at 60 it is accepted, at 65 it is past the stop line
  // at C2, and at 84 it is too close to a junction. Moving those nodes or changing the setback
  // means choosing these values again.
  const Case cases[] = {
      {"not JSON", [](std::string& s) { s.resize(s.size() / 2); }, "not valid JSON"},
      {"misspelt member", replace("\"streetDefaults\"", "\"streetDefault\""),
       "streetDefault: unknown member"},
      {"street to a missing node",
       replace("[\"A1\", \"B1\", \"C1\", \"D1\"]", "[\"A1\", \"B1\", \"C1\", \"Z9\"]"),
       "unknown node \"Z9\""},
      {"node off the grid's right angles", replace("\"W\": [-160, 90]", "\"W\": [-160, 70]"),
       "does not meet the other streets there at a right angle"},
      {"kerbed streets of different widths at a node",
       replace("\"Rodovia do Leste\", \"nodes\": [\"D2\", \"E\"],",
               "\"Rodovia do Leste\", \"nodes\": [\"D2\", \"E\"], \"laneWidth\": 3.0,"),
       "is narrower than the junction"},
      {"traffic lights at a corner",
       replace("\"A1\": [0, 0]", "\"A1\": {\"at\": [0, 0], \"signals\": true}"),
       "traffic lights need a junction"},
      {"stop inside a junction",
       replace("\"edge\": \"B2-C2\", \"side\": \"right\", \"at\": 60",
               "\"edge\": \"B2-C2\", \"side\": \"right\", \"at\": 84"),
       "stop P1: too close to a junction"},
      {"bay beyond its street",
       replace("\"start\": 40, \"length\": 50", "\"start\": 140, \"length\": 50"),
       "terminal: the bay does not fit"},
      {"stop in the terminal bay",
       replace("{\"id\": \"P3\", \"name\": \"Flores\", \"edge\": \"A1-B1\", \"side\": \"left\", "
               "\"at\": 30}",
               "{\"id\": \"P3\", \"name\": \"Flores\", \"edge\": \"W-A2\", \"side\": \"right\", "
               "\"at\": 70}"),
       "stop P3: on the stretch of the terminal bay"},
      {"corner radius out of range", replace("\"cornerRadius\": 12", "\"cornerRadius\": 40"),
       "cornerRadius"},
      {"stop past the stop line of the signals ahead",
       replace("\"edge\": \"B2-C2\", \"side\": \"right\", \"at\": 60",
               "\"edge\": \"B2-C2\", \"side\": \"right\", \"at\": 65"),
       "stop P1: past the stop line of the signals at C2"},
      {"stop lines set back further than the streets allow",
       replace("\"stopLineSetback\": 13", "\"stopLineSetback\": 30"),
       "too short for its stop lines' setback"},
      {"lane count out of range", replace("\"lanes\": [1, 1]", "\"lanes\": [0, 0]"),
       "streetDefaults.lanes"},
      {"street too short for its junctions", replace("\"G2\": [390, 400]", "\"G2\": [276, 400]"),
       "too short for the junctions"},
      {"block whose side is no street",
       replace("[\"A1\", \"B1\", \"B2\", \"A2\"]", "[\"A1\", \"C1\", \"B2\", \"A2\"]"),
       "no street joins"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that edits do not add up.
    std::string text = cena1Description();
    c.edit(text);
    // Starts empty, so any scene text found after the call was written by the refused run itself.
    GeneratedTown out;
    std::vector<std::string> errors;
    // EXPECT rather than ASSERT, so one failing case does not hide those after it.
    EXPECT_FALSE(TownGenerator::generate(text, out, errors)) << c.what;
    bool found = false;
    // One fault may lead to several messages, so it is enough that one of them contains the
    // expected part, in any position.
    for (const std::string& e : errors) found = found || e.find(c.message) != std::string::npos;
    // The list may be empty if the description was accepted, hence the check before front().
    EXPECT_TRUE(found) << c.what << ": expected a message containing \"" << c.message << "\", got "
                       << (errors.empty() ? std::string("none") : errors.front());
    EXPECT_TRUE(out.sceneText.empty()) << c.what << ": a refused description produced a scene";
  }
}
