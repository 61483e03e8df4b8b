// The committed models as the game reads them: every file under assets/models loads and builds
// in the engine, the person walks (feet alternating, on the ground) and sits through its
// controller, and the bus's driver sits within reach of the steering wheel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/anim_module.h"
#include "engine/anim/animator.h"
#include "engine/anim/register_anim.h"
#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/model/model_asset.h"
#include "engine/model/model_builder.h"
#include "engine/model/register_model.h"
#include "engine/model/skinned_mesh_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/register_render.h"

namespace eng {
namespace {

class CommittedModels : public ::testing::Test {
 protected:
  void SetUp() override {
    registerCoreTypes();
    registerRenderTypes();
    registerAnimTypes();
    registerModelTypes();
    savedRoot_ = Resources::assetRoot();
    Resources::setAssetRoot(std::string(BUS_SOURCE_DIR) + "/assets");
    Resources::clearCache();
  }
  void TearDown() override {
    Resources::clearCache();
    Resources::setAssetRoot(savedRoot_);
  }
  std::string savedRoot_;
};

TEST_F(CommittedModels, EveryModelLoadsAndBuildsInTheEngine) {
  int files = 0;
  for (const auto& f :
       std::filesystem::directory_iterator(std::string(BUS_SOURCE_DIR) + "/assets/models")) {
    if (f.path().extension() != ".glb") continue;
    ++files;
    const std::string path = "models/" + f.path().filename().string();
    SCOPED_TRACE(path);
    LogCapture log;
    Engine engine;
    Scene& s = engine.newScene("S");
    GameObject* root = s.createObject("M");
    std::string error;
    ASSERT_TRUE(ModelBuilder::build(path, *root, error)) << error;
    EXPECT_TRUE(log.entries().empty()) << log.entries()[0].message;
    std::vector<MeshRenderer*> plain;
    std::vector<SkinnedMeshRenderer*> skinned;
    root->getComponentsInChildren(plain);
    root->getComponentsInChildren(skinned);
    EXPECT_GT(plain.size() + skinned.size(), 0u);
    auto model = Resources::load<ModelAsset>(path);
    ASSERT_TRUE(model);
    EXPECT_GT(model->triangleCount(), 0);
  }
  EXPECT_GE(files, 12);
}

float groundOf(GameObject* ankle) {
  return ankle->transform().position().y;
}

TEST_F(CommittedModels, ThePersonWalksOnTheGroundAndSitsDown) {
  // The module outlives the engine, whose shutdown still talks to its modules.
  AnimModule anim;
  Engine engine;
  engine.addModule(&anim);
  Scene& s = engine.newScene("S");
  LogCapture log;
  // As passengers and walkers place it: the person's template, whose controller walks at a
  // "Speed" and sits while "Seated".
  auto r = SceneLoader::loadString(
      s, R"({"objects": [{"template": "Templates/Person", "name": "P"}]})", "t.json");
  ASSERT_EQ(r.errorCount, 0) << (log.entries().empty() ? "" : log.entries()[0].message);
  Animator* animator = s.findByPath("P")->getComponent<Animator>();
  ASSERT_TRUE(animator);
  GameObject* ankleL = s.findByPath("P/Hips/HipL/KneeL/AnkleL");
  GameObject* ankleR = s.findByPath("P/Hips/HipR/KneeR/AnkleR");
  GameObject* hipL = s.findByPath("P/Hips/HipL");
  ASSERT_TRUE(ankleL && ankleR && hipL);
  auto* skin = s.findByPath("P/Body")->getComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(skin);

  animator->setFloat("Speed", 1.3f);
  for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);  // into the walk
  EXPECT_TRUE(animator->isInState("Walk"));
  // Over a cycle each foot passes the other, and the lower foot stays on the ground.
  float leadMin = 1, leadMax = -1, lowest = 1, highestLow = -1;
  for (int i = 0; i < 66; ++i) {
    engine.frame(1.0f / 60);
    const float lead = ankleL->transform().position().z - ankleR->transform().position().z;
    leadMin = std::min(leadMin, lead);
    leadMax = std::max(leadMax, lead);
    const float low = std::min(groundOf(ankleL), groundOf(ankleR));
    lowest = std::min(lowest, low);
    highestLow = std::max(highestLow, low);
  }
  EXPECT_LT(leadMin, -0.4f);
  EXPECT_GT(leadMax, 0.4f);
  EXPECT_GT(lowest, 0.0f) << "a foot goes through the ground";
  EXPECT_LT(highestLow, 0.2f) << "both feet leave the ground at a walk";
  ASSERT_TRUE(skin->updateSkin());

  animator->setBool("Seated", true);
  for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
  EXPECT_TRUE(animator->isInState("Sit"));
  // Thighs level at seat height, knees ahead of the hips, feet on the floor.
  GameObject* kneeL = s.findByPath("P/Hips/HipL/KneeL");
  EXPECT_NEAR(hipL->transform().position().y, 0.5f, 0.03f);
  EXPECT_NEAR(kneeL->transform().position().y, 0.5f, 0.04f);
  EXPECT_NEAR(kneeL->transform().position().z - hipL->transform().position().z, 0.41f, 0.03f);
  EXPECT_NEAR(groundOf(ankleL), 0.08f, 0.03f);
  EXPECT_TRUE(log.entries().empty()) << log.entries()[0].message;
}

TEST_F(CommittedModels, TheBusDriverSitsWithinReachOfTheSteeringWheel) {
  // The driver as Templates/CityBus seats it in the bus's cab (the cab node is at the bus's
  // origin).
  std::ifstream in(std::string(BUS_SOURCE_DIR) + "/assets/Templates/CityBus.json");
  const auto bus = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(bus.is_discarded());
  const auto& driver = bus["nodes"]["Cab"]["children"][0];
  ASSERT_EQ(driver["name"], "Driver");
  const std::string scene = R"({"objects": [{"name": "Bus", "model": "models/citybus.glb"},
      {"name": "Driver", "position": )" +
                            driver["position"].dump() +
                            R"(, "model": "models/person.glb", "components": [{"type": "Animator",
       "controller": "animations/person_seated"}]}]})";
  // The module outlives the engine, whose shutdown still talks to its modules.
  AnimModule anim;
  Engine engine;
  engine.addModule(&anim);
  Scene& s = engine.newScene("S");
  ASSERT_EQ(SceneLoader::loadString(s, scene, "t.json").errorCount, 0);
  engine.frame(1.0f / 60);
  GameObject* wheel = s.findByPath("Bus/Cab/SteeringColumn/SteeringWheel");
  ASSERT_TRUE(wheel);
  // The rim at ten to two, in the wheel's own axes (it turns about y; 12 o'clock is +z).
  const float rim = 0.23f;
  for (const char* side : {"L", "R"}) {
    SCOPED_TRACE(side);
    const std::string arm = std::string("Driver/Hips/Spine/Chest/Shoulder") + side;
    GameObject* shoulder = s.findByPath(arm);
    GameObject* elbow = s.findByPath(arm + "/Elbow" + side);
    GameObject* wrist = s.findByPath(arm + "/Elbow" + side + "/Wrist" + side);
    ASSERT_TRUE(shoulder && elbow && wrist);
    const float sx = side[0] == 'L' ? -1.0f : 1.0f;
    const Vec3 grip = wheel->transform().transformPoint(Vec3(sx * rim * 0.866f, 0, rim * 0.5f));
    const Vec3 s0 = shoulder->transform().position();
    const float reach = glm::length(elbow->transform().position() - s0) +
                        glm::length(wrist->transform().position() - elbow->transform().position());
    const float distance = glm::length(grip - s0);
    EXPECT_LT(distance, reach + 0.05f) << "the hand cannot reach the rim";
    EXPECT_GT(distance, 0.3f) << "the arm is cramped against the wheel";
    EXPECT_EQ(sx < 0, grip.x < wheel->transform().position().x);  // each hand on its own side
  }
}

}  // namespace
}  // namespace eng
