// The generated scene loads in the engine without a single fault, once the engine modules
// that provide its component types are part of the build.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/core.h"
#include "tests/towngen/towngen_fixture.h"
#if defined(TOWNGEN_HAVE_RENDER) && __has_include("engine/render/register_render.h")
#include "engine/render/register_render.h"
#define TOWNGEN_REGISTER_RENDER 1
#endif
#if defined(TOWNGEN_HAVE_PHYSICS) && __has_include("engine/physics/register_physics.h")
#include "engine/physics/register_physics.h"
#define TOWNGEN_REGISTER_PHYSICS 1
#endif

namespace {

void collectTypes(const nlohmann::json& o, std::set<std::string>& out) {
  for (const auto& c : o.value("components", nlohmann::json::array())) out.insert(c.value("type", ""));
  for (const auto& child : o.value("children", nlohmann::json::array())) collectTypes(child, out);
}

TEST(TownScene, LoadsWithoutFaults) {
#ifdef TOWNGEN_REGISTER_RENDER
  eng::registerRenderTypes();
#endif
#ifdef TOWNGEN_REGISTER_PHYSICS
  eng::registerPhysicsTypes();
#endif
  std::set<std::string> types;
  const nlohmann::json sceneJson = nlohmann::json::parse(towngentest::cena1().sceneText);
  for (const auto& o : sceneJson.at("objects")) collectTypes(o, types);
  std::string missing;
  for (const std::string& t : types)
    if (!eng::ComponentRegistry::find(t)) missing += " " + t;
  if (!missing.empty()) GTEST_SKIP() << "component types not in this build yet:" << missing;

  eng::Resources::setAssetRoot(towngentest::sourcePath("assets"));
  eng::Resources::clearCache();
  eng::Engine engine;
  eng::Scene& scene = engine.newScene("CENA1");
  eng::LogCapture log;
  eng::SceneLoadResult r = eng::SceneLoader::loadFile(scene, towngentest::sourcePath("assets/scenes/CENA1.json"));
  EXPECT_TRUE(r.fileRead);
  EXPECT_EQ(r.errorCount, 0);
  for (const eng::LogEntry& e : log.entries())
    if (e.level != eng::LogLevel::Info) ADD_FAILURE() << e.message;
  eng::GameObject* spawn = scene.findByPath("BusSpawn");
  ASSERT_NE(spawn, nullptr);
  EXPECT_NE(scene.findByPath("Places/GarageGate"), nullptr);
  EXPECT_NE(scene.findByPath("Places/Stops/P1"), nullptr);
  eng::GameObject* road = scene.findByPath("Roads/Edges/B2-C2/Carriageway");
  ASSERT_NE(road, nullptr);
  EXPECT_TRUE(road->compareTag("Asphalt"));
  engine.frame(1.0f / 60.0f);
}

}  // namespace
