// The generated scene loads in the engine without a single fault, once the engine modules
// that provide its component types are part of the build.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/anim_module.h"
#include "engine/core/core.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/terrain.h"
#include "engine/render/dusk_switch.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "game/settings/sun_cycle.h"
#include "tests/support/game_types.h"
#include "tests/towngen/towngen_fixture.h"

namespace {

void collectTypes(const nlohmann::json& o, std::set<std::string>& out) {
  for (const auto& c : o.value("components", nlohmann::json::array()))
    out.insert(c.value("type", ""));
  for (const auto& child : o.value("children", nlohmann::json::array())) collectTypes(child, out);
}

TEST(TownScene, LoadsWithoutFaults) {
  support::registerGameTypes();
  std::set<std::string> types;
  const nlohmann::json sceneJson = nlohmann::json::parse(towngentest::cena1().sceneText);
  for (const auto& o : sceneJson.at("objects")) collectTypes(o, types);
  std::string missing;
  for (const std::string& t : types)
    if (!eng::ComponentRegistry::find(t)) missing += " " + t;
  EXPECT_TRUE(missing.empty()) << "component types the scene names but nobody registers:"
                               << missing;

  eng::Resources::setAssetRoot(towngentest::sourcePath("assets"));
  eng::Resources::clearCache();
  eng::PhysicsModule physics;  // outlives the engine, which calls it while shutting down
  eng::AnimModule anim;        // the bus's driver is an animated figure
  eng::Engine engine;
  engine.addModule(&physics);
  engine.addModule(&anim);
  eng::Scene& scene = engine.newScene("CENA1");
  eng::LogCapture log;
  eng::SceneLoadResult r =
      eng::SceneLoader::loadFile(scene, towngentest::sourcePath("assets/scenes/CENA1.json"));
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

  // What a wheel finds under it: a ray down onto each kind of ground hits a collider of that
  // object's tag at the surface's height.
  struct Probe {
    const char* object;  // the probe goes down through this object's position …
    eng::Vec3 offset;    // … moved by this much (m)
    const char* tag;
    float top;            // m, surface height
    const char* surface;  // the collider's surface material
  };
  const Probe probes[] = {
      // In the bay ahead of the city bus that stands on the spawn.
      {"BusSpawn", {13, 0, 0}, "Asphalt", 0.0f, "towns/surfaces/Asphalt"},
      {"Roads/Edges/G1-G2/Carriageway", {}, "Gravel", 0.0f, "towns/surfaces/Gravel"},
      // Near the edge of the park's lawn, clear of the rounded corners.
      {"Blocks/Q22/Lawn", {-37.5f, 0, -5.0f}, "Grass", 0.12f, "towns/surfaces/Grass"},
      {"Roads/Edges/B2-C2/PavementRight", {}, "Untagged", 0.15f, "towns/surfaces/Concrete"},
      {"Roads/Junctions/C2/Pad", {}, "Asphalt", 0.0f, "towns/surfaces/Asphalt"},
      // A rounded corner (radius 12 m past the 3.5 m pad): carriageway inside the curve,
      // pavement on the kerb side of it.
      {"Roads/Junctions/B2/Pad", {5.5f, 0, 5.5f}, "Asphalt", 0.0f, "towns/surfaces/Asphalt"},
      {"Roads/Junctions/B2/Pad", {-5.5f, 0, 5.5f}, "Asphalt", 0.0f, "towns/surfaces/Asphalt"},
      {"Roads/Junctions/B2/Pad", {12, 0, 12}, "Untagged", 0.15f, "towns/surfaces/Concrete"},
      {"Roads/Junctions/B2/Pad", {-12, 0, -12}, "Untagged", 0.15f, "towns/surfaces/Concrete"},
      {"Places/GarageGate/Inside", {}, "Asphalt", 0.0f, "towns/surfaces/Asphalt"},
      // Open country, 100 m in from the terrain's corner.
      {"Terrain", {100, 0, 100}, "Grass", -0.02f, "towns/surfaces/Grass"},
  };
  // The terrain's layers (grass, dry grass, bare earth, unused) share out each cell fully, so
  // that matching ground by the dominant terrain texture always finds one of them.
  eng::Terrain* terrain = eng::Terrain::activeTerrain();
  ASSERT_NE(terrain, nullptr);
  const eng::TerrainData* data = terrain->terrainData();
  ASSERT_EQ(data->alphamapLayers(), 4);
  for (int z = 0; z < data->alphamapHeight(); z += 17) {
    for (int x = 0; x < data->alphamapWidth(); x += 13) {
      const float* w = data->alphamapCell(x, z);
      ASSERT_NE(w, nullptr);
      EXPECT_NEAR(w[0] + w[1] + w[2] + w[3], 1.0f, 0.02f) << x << ", " << z;
      EXPECT_EQ(w[3], 0.0f);
    }
  }
  for (const Probe& p : probes) {
    eng::GameObject* o = scene.findByPath(p.object);
    ASSERT_NE(o, nullptr) << p.object;
    eng::Vec3 at = o->transform().position() + p.offset;
    eng::RaycastHit hit;
    ASSERT_TRUE(eng::Physics::raycast(at + eng::Vec3(0, 5, 0), eng::Vec3(0, -1, 0), hit, 20.0f))
        << p.object;
    ASSERT_NE(hit.collider, nullptr) << p.object;
    EXPECT_EQ(hit.collider->gameObject()->tag(), p.tag) << p.object;
    EXPECT_NEAR(hit.point.y, p.top, 0.002f) << p.object;
    ASSERT_TRUE(hit.collider->sharedMaterial) << p.object;
    EXPECT_EQ(hit.collider->sharedMaterial.path, p.surface) << p.object;
  }
}

// The town model draws what the scene's boxes collide with: each block's shell covers every
// building collider of that block (a shell turned or mirrored the wrong way would not), and
// reaches past them only by its eaves, cornices and awnings; the skyline likewise. Facades
// carry their window texture.
TEST(TownScene, BuildingShellsStandWhereTheirCollidersAre) {
  support::registerGameTypes();
  eng::Resources::setAssetRoot(towngentest::sourcePath("assets"));
  eng::Resources::clearCache();
  eng::PhysicsModule physics;
  eng::Engine engine;
  engine.addModule(&physics);
  eng::Scene& scene = engine.newScene("CENA1");
  ASSERT_EQ(eng::SceneLoader::loadFile(scene, towngentest::sourcePath("assets/scenes/CENA1.json"))
                .errorCount,
            0);
  const float kOverhang = 1.9f;  // m: awnings reach 1.3 m, eaves 0.4 m, cornices 0.3 m
  auto check = [&](eng::GameObject* colliders, eng::GameObject* shell, const std::string& what) {
    ASSERT_NE(shell, nullptr) << what << ": no shell";
    auto* r = shell->getComponent<eng::MeshRenderer>();
    ASSERT_NE(r, nullptr) << what;
    const eng::Bounds drawn = r->bounds();
    eng::Vec3 lo(1e9f), hi(-1e9f);
    int count = 0;
    for (size_t i = 0; i < colliders->childCount(); ++i) {
      eng::GameObject* c = colliders->child(i);
      auto* box = c->getComponent<eng::Collider>();
      if (!box) continue;
      const eng::Bounds b = box->bounds();
      ++count;
      lo = glm::min(lo, b.min());
      hi = glm::max(hi, b.max());
      for (int k = 0; k < 3; ++k) {
        EXPECT_LE(drawn.min()[k], b.min()[k] + 0.05f) << c->name() << " sticks out of " << what;
        EXPECT_GE(drawn.max()[k], b.max()[k] - 0.05f) << c->name() << " sticks out of " << what;
      }
    }
    ASSERT_GT(count, 0) << what;
    for (int k : {0, 2}) {
      EXPECT_GE(drawn.min()[k], lo[k] - kOverhang) << what << " reaches far past its colliders";
      EXPECT_LE(drawn.max()[k], hi[k] + kOverhang) << what << " reaches far past its colliders";
    }
    bool textured = false;
    for (int i = 0; i < r->materialCount(); ++i)
      textured = textured || r->drawnMaterial(i)->getTexture("_MainTex");
    EXPECT_TRUE(textured) << what << " has no facade texture";
  };
  eng::GameObject* blocks = scene.findByPath("Blocks");
  ASSERT_NE(blocks, nullptr);
  int shells = 0;
  for (size_t i = 0; i < blocks->childCount(); ++i) {
    eng::GameObject* block = blocks->child(i);
    if (!block->find("Building_0")) continue;
    check(block, scene.findByPath("Buildings/Buildings/" + block->name()), block->name());
    ++shells;
  }
  EXPECT_GE(shells, 6);
  check(scene.findByPath("Terminal"), scene.findByPath("Buildings/Buildings/Terminal"), "Terminal");
  check(scene.findByPath("Skyline"), scene.findByPath("Buildings/Skyline"), "Skyline");
}

// Street lamps are lit only in the dark: the scene starts in daylight with every lamp's light
// and glowing lens hidden; when the scene's darkness passes the lamps' threshold they all come
// on, and go off again at dawn.
TEST(TownScene, StreetLampsAreLitOnlyInTheDark) {
  support::registerGameTypes();
  eng::Resources::setAssetRoot(towngentest::sourcePath("assets"));
  eng::Resources::clearCache();
  eng::PhysicsModule physics;
  eng::Engine engine;
  engine.addModule(&physics);
  ASSERT_TRUE(engine.loadSceneNow(towngentest::sourcePath("assets/scenes/CENA1.json")));
  eng::GameObject* lamps = engine.activeScene()->findByPath("Lamps");
  ASSERT_NE(lamps, nullptr);
  ASSERT_GT(lamps->childCount(), 20u);
  auto litCount = [&] {
    int lit = 0;
    for (size_t i = 0; i < lamps->childCount(); ++i) {
      eng::GameObject* lamp = lamps->child(i);
      eng::GameObject* light = lamp->find("Light");
      eng::GameObject* lens = lamp->find("Head/LensLit");
      EXPECT_TRUE(light && lens) << lamp->name();
      if (!light || !lens) continue;
      EXPECT_EQ(light->activeSelf(), lens->activeSelf()) << lamp->name();
      lit += light->activeSelf();
    }
    return lit;
  };
  const int all = static_cast<int>(lamps->childCount());
  engine.frame(1 / 60.0f);
  EXPECT_EQ(eng::RenderSettings::darkness(), 0.0f);
  EXPECT_EQ(litCount(), 0) << "lamps lit in daylight";
  // The town's turning sun makes the darkness; the hours are set on it.
  auto* sun = engine.activeScene()->findObjectOfType<game::DiaNoite>();
  ASSERT_NE(sun, nullptr);
  sun->setHoraDoDia(11.85f);  // dusk, the sun just above the horizon: not yet dark enough
  engine.frame(1 / 60.0f);
  EXPECT_LT(eng::RenderSettings::darkness(), 0.5f);
  EXPECT_EQ(litCount(), 0);
  sun->setHoraDoDia(12.5f);
  engine.frame(1 / 60.0f);
  EXPECT_EQ(litCount(), all) << "lamps dark at night";
  sun->setHoraDoDia(0.55f);  // after dawn
  engine.frame(1 / 60.0f);
  EXPECT_EQ(litCount(), 0) << "lamps still lit after dawn";
  engine.shutdown();
}

}  // namespace
