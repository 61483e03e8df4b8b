// The scene-file examples in docs/ load as written, with every game type registered: a whole
// scene (a block with "objects") into a scene of its own, a component (a block with "type")
// onto an inactive object beside a "Wheels/FR" wheel, as the examples' references expect.
// A fault in an example is a fault in the documentation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/support/engine_world.h"

namespace {

struct Example {
  std::string file;
  int line = 0;
  std::string text;
};

// Every ```json block of the docs that is a scene or a component.
std::vector<Example> sceneExamples() {
  std::vector<Example> out;
  const std::filesystem::path docs = std::filesystem::path(BUS_SOURCE_DIR) / "docs";
  for (const auto& entry : std::filesystem::directory_iterator(docs)) {
    if (entry.path().extension() != ".md") continue;
    std::ifstream in(entry.path());
    std::string line, block;
    int lineNo = 0, start = 0;
    bool inside = false;
    while (std::getline(in, line)) {
      ++lineNo;
      if (!inside && line.rfind("```json", 0) == 0) {
        inside = true;
        block.clear();
        start = lineNo;
      } else if (inside && line.rfind("```", 0) == 0) {
        inside = false;
        const bool scene = block.find("\"objects\"") != std::string::npos;
        const bool component = block.find("{\"type\"") != std::string::npos;
        if (scene || component) out.push_back({entry.path().filename().string(), start, block});
      } else if (inside) {
        block += line + "\n";
      }
    }
  }
  return out;
}

std::string asScene(const Example& e) {
  if (e.text.find("\"objects\"") != std::string::npos) return e.text;
  return "{\"objects\":[{\"name\":\"Wheels\",\"children\":[{\"name\":\"FR\",\"components\":[{"
         "\"type\":\"WheelCollider\"}]}]},{\"name\":\"Example\",\"active\":false,"
         "\"components\":[" +
         e.text + "]}]}";
}

TEST(DocExamples, EverySceneExampleInTheDocsLoadsWithoutFaults) {
  const std::vector<Example> examples = sceneExamples();
  ASSERT_GE(examples.size(), 2u) << "docs/scene-files.md and docs/vehicle.md hold examples";
  for (const Example& e : examples) {
    support::EngineWorld world("DocExample", support::WorldModules{.input = false, .audio = true});
    eng::LogCapture log;
    const std::string label = e.file + ":" + std::to_string(e.line);
    const eng::SceneLoadResult r = eng::SceneLoader::loadString(world.scene(), asScene(e), label);
    EXPECT_TRUE(r.fileRead) << label;
    EXPECT_EQ(r.errorCount, 0) << label << "\n" << e.text;
    for (const auto& entry : log.entries())
      EXPECT_LT(entry.level, eng::LogLevel::Warning) << label << ": " << entry.message;
  }
}

// The scene-file example sets the bus's top speed in the record that holds it.
TEST(DocExamples, SceneFileExampleSetsTheTopSpeedInTheTorqueRecord) {
  for (const Example& e : sceneExamples()) {
    if (e.file != "scene-files.md") continue;
    support::EngineWorld world("DocExample", support::WorldModules{.input = false, .audio = true});
    ASSERT_EQ(eng::SceneLoader::loadString(world.scene(), e.text, e.file).errorCount, 0);
    eng::GameObject* bus = world.scene().findByPath("Bus");
    ASSERT_NE(bus, nullptr);
    auto* vehicle = bus->getComponent<game::KoVehicleController>();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->_vehicleTorque.maxVelocityKMh, 80);
    return;
  }
  FAIL() << "docs/scene-files.md has no scene example";
}

}  // namespace
