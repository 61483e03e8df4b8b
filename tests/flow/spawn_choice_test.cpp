// Spawn choice, teleporters and resets in small scenes with real trigger volumes.
#include "game/flow/spawn_choice.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "tests/support/engine_world.h"

namespace game::test {
namespace {

class FlowScene : public ::testing::Test {
 protected:
  // Takes the objects as a comma-separated list without the surrounding brackets. A failed ASSERT
  // leaves only this function, not the test that called it; the streamed text shows the scene that
  // didn't load.
  void load(const std::string& objects) {
    const std::string text = "{\"objects\":[" + objects + "]}";
    ASSERT_EQ(eng::SceneLoader::loadString(world.scene(), text, "flow_test.json").errorCount, 0)
        << text;
  }
  eng::GameObject* object(const std::string& path) { return world.scene().findByPath(path); }
  // The fixed seed makes the random choice of destination repeat from run to run.
  support::EngineWorld world{"Flow", {.randomSeed = 7}};
};

// A crate that floats where it is put (no gravity), so it stays inside a volume.
std::string crate(const std::string& name, eng::Vec3 p) {
  // The name goes into the JSON unescaped, so it must hold no quotes or backslashes.
  return "{\"name\":\"" + name + "\",\"position\":[" + std::to_string(p.x) + "," +
         std::to_string(p.y) + "," + std::to_string(p.z) +
         "],\"components\":[{\"type\":\"Rigidbody\",\"useGravity\":false},"
         "{\"type\":\"BoxCollider\",\"size\":[0.5,0.5,0.5]}]}";
}

TEST_F(FlowScene, TeleporterSpreadsEntriesOverItsDestinations) {
  load(R"({"name":"Gate","components":[{"type":"BoxCollider","size":[4,4,4]},
            {"type":"Teleporte","destinos":["@D0","@D1","@D2"]}]},
          {"name":"D0","position":[100,0,0],"rotation":[0,90,0]},
          {"name":"D1","position":[0,0,100]},
          {"name":"D2","position":[-100,0,0]},)" +
       crate("Crate", {0, 0, 0}));
  eng::GameObject* c = object("Crate");
  std::set<int> seen;
  // If the three destinations are equally likely, the chance of missing one in 40 draws is about 3
  // · (2/3)^40, roughly 3 in ten million.
  for (int round = 0; round < 40; ++round) {
    c->transform().setPosition({0, 0, 0});
    world.frames(3);
    const eng::Vec3 p = c->transform().position();
    // Each destination is 100 units from the gate at the origin, so a crate still nearer than 90
    // was not moved.
    ASSERT_GT(glm::length(p), 90.0f) << "round " << round;
    // Tells the destinations apart by position: x = 100 is D0, z = 100 is D1, and what remains, x
    // = -100, is D2.
    seen.insert(p.x > 50 ? 0 : (p.z > 50 ? 1 : 2));
    if (p.x > 50) {
      // Only D0 is turned, so it is the one arrival that shows the destination's rotation being
      // taken over.
      EXPECT_NEAR(c->transform().eulerAngles().y, 90.0f, 0.01f);
    }
    c->transform().setPosition({0, 50, 0});  // out of the volume, so the next entry counts
    world.frames(2);
  }
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(FlowScene, OneShotTeleporterMovesTheFirstEntryOnlyAndGoesAway) {
  // The gate reaches 2 units each way and the crates sit at x = 0.5 and -0.5, so both are inside
  // from the first step. Being 0.5 wide, they leave a gap and don't push each other.
  load(R"({"name":"Gate","components":[{"type":"BoxCollider","size":[4,4,4]},
            {"type":"MeshRenderer"},
            {"type":"Teleporte","destinos":["@Away"],"destruirAoColidir":true}]},
          {"name":"Away","position":[0,0,200]},)" +
       crate("First", {0.5f, 0, 0}) + "," + crate("Second", {-0.5f, 0, 0}));
  world.frames(2);
  const bool firstMoved = object("First")->transform().position().z > 100;
  const bool secondMoved = object("Second")->transform().position().z > 100;
  // Which crate is reported first is not part of the contract, so the test asks only that the two
  // results differ.
  EXPECT_NE(firstMoved, secondMoved) << "exactly one of two entries in the same step moves";
  auto* gate = object("Gate");
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->getComponent<Teleporte>()->used());
  // With the two frames above this makes 242 frames, about 4.03 seconds. The next 120 bring it to
  // about 6.03, so the five-second removal falls well between the two checks.
  world.frames(60 * 4);
  EXPECT_NE(object("Gate"), nullptr) << "still there before five seconds";
  world.frames(60 * 2);
  EXPECT_EQ(object("Gate"), nullptr);
}

TEST_F(FlowScene, ABodyTouchingWithOneOfItsPartsIsMovedWhole) {
  // A vehicle-like body: the rigid body on the root, its only collider on a child part.
  load(R"({"name":"Gate","components":[{"type":"BoxCollider","size":[4,4,4]},
            {"type":"Teleporte","destinos":["@Away"]}]},
          {"name":"Away","position":[0,0,200],"rotation":[0,45,0]},
          {"name":"Truck","position":[0,0,-3],"components":[{"type":"Rigidbody","useGravity":false}],
           "children":[{"name":"Front","position":[0,0,2],
                        "components":[{"type":"BoxCollider","size":[1,1,1]}]}]})");
  // The root starts at z = -3, outside the gate's reach of 2. The part sits at -3 + 2 = -1 and is
  // inside, so the entry can come only from the child's collider.
  world.frames(3);
  eng::GameObject* truck = object("Truck");
  EXPECT_GT(truck->transform().position().z, 190.0f) << "the whole body moved";
  EXPECT_NEAR(truck->transform().eulerAngles().y, 45.0f, 0.01f);
  EXPECT_EQ(object("Truck/Front")->transform().localPosition(), eng::Vec3(0, 0, 2))
      << "the part kept its place on the body";
}

TEST_F(FlowScene, ResetsAndSpawnPlaces) {
  load(R"({"name":"End","tag":"End","position":[0,0,30],
           "components":[{"type":"BoxCollider","size":[6,6,2],"isTrigger":true}]},
          {"name":"Prop","position":[0,0,0],"rotation":[0,30,0],
           "components":[{"type":"Rigidbody","useGravity":false},
                         {"type":"BoxCollider","size":[1,1,1]},{"type":"ResetTemplate"},
                         {"type":"Reposicionar"}]},
          {"name":"Spawner","components":[{"type":"EscolhaDeSpawn","Caminhao":"@Prop",
            "SpawnOurinhoss":[10,1,20],"SpawnSaoMartinss":[-5,1,7]}]})");
  // The prop spends these frames at its authored pose, the origin turned by 30 degrees, which is
  // the pose the resets below are expected to restore.
  world.frames(2);
  eng::GameObject* prop = object("Prop");
  // Into the "End" volume, turned: back to the start position, the rotation kept.
  prop->transform().setPositionAndRotation({0, 0, 30},
                                           eng::Quat(glm::radians(eng::Vec3(0, 80, 0))));
  world.frames(3);
  EXPECT_LT(glm::length(prop->transform().position()), 0.01f);
  // 80 is the yaw set just above. Had the volume restored the rotation as well, this would read
  // 30.
  EXPECT_NEAR(prop->transform().eulerAngles().y, 80.0f, 0.01f);
  // R puts both position and rotation back.
  prop->transform().setPosition({3, 0, 3});
  // The prop still has the yaw of 80 from the previous step, so getting 30 back below proves that
  // R resets the rotation and not just the position.
  world.keyboard.press(eng::KeyCode::R);
  world.frames(1);
  world.keyboard.release(eng::KeyCode::R);
  EXPECT_LT(glm::length(prop->transform().position()), 0.01f);
  EXPECT_NEAR(prop->transform().eulerAngles().y, 30.0f, 0.01f);
  // Spawn places: position and the fixed heading of each.
  auto* spawn = object("Spawner")->getComponent<EscolhaDeSpawn>();
  // The spawn methods move the prop at once, so its transform is read without running a frame in
  // between.
  spawn->SpawnOurinhos();
  EXPECT_EQ(prop->transform().position(), eng::Vec3(10, 1, 20));
  EXPECT_NEAR(prop->transform().eulerAngles().y, 99.5f, 0.01f);
  spawn->SpawnSaoMartins();
  EXPECT_EQ(prop->transform().position(), eng::Vec3(-5, 1, 7));
  EXPECT_NEAR(prop->transform().eulerAngles().y, 270.0f, 0.01f);
  // A scene's own headings replace the fixed ones; places it gives none for keep theirs.
  spawn->headings = {10, 20, 30};
  // Headings are matched by index: SpawnSaoMartins takes 30, the third entry, in place of its
  // fixed 270. Three entries hold none for SpawnOurinhos, which stays at 99.5.
  spawn->SpawnSaoMartins();
  EXPECT_NEAR(prop->transform().eulerAngles().y, 30.0f, 0.01f);
  spawn->SpawnOurinhos();
  EXPECT_NEAR(prop->transform().eulerAngles().y, 99.5f, 0.01f);
}

}  // namespace
}  // namespace game::test
