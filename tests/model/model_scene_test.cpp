// Models in scenes: the "model" key builds the node tree, "nodes" adds to nodes by path,
// templates share meshes, and the animator plays a model's clips on its skeleton (linear and
// step keys, cross-fades), which the skinned renderer turns into bone matrices.
#include <gtest/gtest.h>

#include "engine/anim/anim_module.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/model/model_asset.h"
#include "engine/model/skinned_mesh_renderer.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "tests/model/model_fixture.h"

namespace eng {
namespace {

class ModelSceneTest : public test::ModelFixture {};

float angleBetween(Quat a, Quat b) {
  return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}
Quat aboutX(float degrees) {
  return glm::angleAxis(glm::radians(degrees), Vec3(1, 0, 0));
}

TEST_F(ModelSceneTest, SceneObjectsNameModelsAndAddComponentsToNodes) {
  write("models/walker.glb", test::makeWalker().glb());
  write("models/sign.glb", test::makeSign().glb());
  write("Templates/SignT.json",
        R"({"name": "SignT", "model": "models/sign.glb",
            "nodes": {"Sign/Post/Board": {"tag": "Board", "components": [{"type": "Light", "range": 4}]}}})");
  LogCapture log;
  Engine engine;
  Scene& s = engine.newScene("S");
  auto r = SceneLoader::loadString(s, R"({"objects": [
      {"name": "Person", "position": [1, 0, 0], "layer": 9, "model": "models/walker.glb",
       "nodes": {"Walker/Body": {"components": [{"type": "SkinnedMeshRenderer", "castShadows": false}]},
                 "Walker/Hips/LeftLeg": {"children": [{"name": "Shoe"}]}}},
      {"template": "Templates/SignT", "name": "SignA"},
      {"template": "Templates/SignT", "name": "SignB", "position": [5, 0, 0]}]})",
                                   "t.json");
  EXPECT_EQ(r.errorCount, 0) << (log.entries().empty() ? "" : log.entries()[0].message);
  GameObject* body = s.findByPath("Person/Walker/Body");
  ASSERT_TRUE(body);
  std::vector<SkinnedMeshRenderer*> skinned;
  body->getComponents(skinned);
  ASSERT_EQ(skinned.size(), 1u);  // changed, not doubled
  EXPECT_FALSE(skinned[0]->castShadows);
  ASSERT_EQ(skinned[0]->bones.size(), 3u);
  EXPECT_EQ(skinned[0]->bones[1].get(), s.findByPath("Person/Walker/Hips/LeftLeg"));
  EXPECT_TRUE(s.findByPath("Person/Walker/Hips/LeftLeg/Shoe"));
  EXPECT_EQ(body->layer(), 9);  // the nodes are on their object's layer
  EXPECT_NEAR(s.findByPath("Person/Walker/Hips")->transform().position().y, 1.0f, 1e-6f);

  GameObject* a = s.findByPath("SignA/Sign/Post/Board");
  GameObject* b = s.findByPath("SignB/Sign/Post/Board");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->tag(), "Board");
  ASSERT_TRUE(a->getComponent<Light>());
  EXPECT_FLOAT_EQ(a->getComponent<Light>()->range, 4.0f);
  // Copies of a model draw the same mesh and materials (the renderer can batch them).
  EXPECT_EQ(a->getComponent<MeshFilter>()->sharedMesh(),
            b->getComponent<MeshFilter>()->sharedMesh());
  EXPECT_EQ(a->getComponent<MeshRenderer>()->sharedMaterial(),
            b->getComponent<MeshRenderer>()->sharedMaterial());
  EXPECT_NEAR(glm::length(b->transform().position() - Vec3(5 - 2 - 0.5f, 2 * 1.8f, 3)), 0.0f,
              1e-5f);
}

TEST_F(ModelSceneTest, MeshesAndMaterialsOfAModelAreResourcesByPath) {
  write("models/sign.glb", test::makeSign().glb());
  LogCapture log;
  Engine engine;
  Scene& s = engine.newScene("S");
  // A repeated prop without the model's node tree: its mesh and material by path.
  auto r = SceneLoader::loadString(s, R"({"objects": [{"name": "Board", "components": [
      {"type": "MeshFilter", "mesh": "models/sign.glb#BoardQuad"},
      {"type": "MeshRenderer", "materials": ["models/sign.glb#Board"]}]}]})",
                                   "t.json");
  EXPECT_EQ(r.errorCount, 0) << (log.entries().empty() ? "" : log.entries()[0].message);
  GameObject* o = s.findByPath("Board");
  ASSERT_TRUE(o);
  auto model = Resources::load<ModelAsset>("models/sign.glb");
  ASSERT_TRUE(model);
  EXPECT_EQ(o->getComponent<MeshFilter>()->sharedMesh(), model->meshes[1].mesh.get());
  EXPECT_EQ(o->getComponent<MeshRenderer>()->sharedMaterial(), model->materials[1].get());
  EXPECT_FALSE(Resources::load<Mesh>("models/sign.glb#Nothing"));
  EXPECT_TRUE(log.contains(
      "Resources: cannot load Mesh \"models/sign.glb#Nothing\": \"models/sign.glb\" has no Mesh "
      "named \"Nothing\""));
}

TEST_F(ModelSceneTest, ANodePathThatIsNotInTheModelIsReported) {
  write("models/sign.glb", test::makeSign().glb());
  LogCapture log;
  Engine engine;
  Scene& s = engine.newScene("S");
  auto r = SceneLoader::loadString(
      s,
      R"({"objects": [{"name": "S1", "model": "models/sign.glb", "nodes": {"Sign/Nope": {"tag": "X"}}}]})",
      "t.json");
  EXPECT_EQ(r.errorCount, 1);
  EXPECT_TRUE(
      log.contains("Scene file \"t.json\": object \"S1\": field \"nodes\": no node \"Sign/Nope\""));
  EXPECT_TRUE(s.findByPath("S1/Sign/Post"));  // the rest of the model is there
}

TEST(ClipTrackTest, InterpolationModes) {
  ClipTrack lin;
  lin.property = TrackProperty::Rotation;
  lin.times = {0, 1};
  const Quat q0 = aboutX(10), q1 = aboutX(50);
  // The second key stored as -q (the same rotation): the shorter arc is still taken.
  lin.values = {{q0.x, q0.y, q0.z, q0.w}, {-q1.x, -q1.y, -q1.z, -q1.w}};
  auto quat = [](Vec4 v) { return Quat(v.w, v.x, v.y, v.z); };
  EXPECT_NEAR(angleBetween(quat(lin.sample(0.5f)), aboutX(30)), 0.0f, 0.05f);
  EXPECT_NEAR(angleBetween(quat(lin.sample(-1.0f)), q0), 0.0f, 0.05f);  // before the first key
  EXPECT_NEAR(angleBetween(quat(lin.sample(9.0f)), q1), 0.0f, 0.05f);   // after the last

  ClipTrack step;
  step.property = TrackProperty::Translation;
  step.interpolation = TrackInterpolation::Step;
  step.times = {0, 1, 2};
  step.values = {Vec4(0), Vec4(1), Vec4(2)};
  EXPECT_EQ(step.sample(0.99f).x, 0.0f);
  EXPECT_EQ(step.sample(1.0f).x, 1.0f);
  EXPECT_EQ(step.sample(1.5f).x, 1.0f);

  // Cubic spline with zero tangents eases in and out: halfway is half, a quarter is 5/32.
  ClipTrack cubic;
  cubic.property = TrackProperty::Scale;
  cubic.interpolation = TrackInterpolation::CubicSpline;
  cubic.times = {0, 2};
  cubic.values = {Vec4(0), Vec4(0), Vec4(0), Vec4(0), Vec4(1), Vec4(0)};
  EXPECT_NEAR(cubic.sample(1.0f).x, 0.5f, 1e-6f);
  EXPECT_NEAR(cubic.sample(0.5f).x, 5.0f / 32.0f, 1e-6f);
}

TEST_F(ModelSceneTest, TheAnimatorWalksTheSkeletonAndCrossFadesToIdle) {
  write("models/walker.glb", test::makeWalker().glb());
  Engine engine;
  AnimModule anim;
  engine.addModule(&anim);
  Scene& s = engine.newScene("S");
  auto r = SceneLoader::loadString(
      s, R"({"objects": [{"name": "Person", "model": "models/walker.glb"}]})", "t.json");
  ASSERT_EQ(r.errorCount, 0);
  GameObject* person = s.findByPath("Person");
  GameObject* leftLeg = s.findByPath("Person/Walker/Hips/LeftLeg");
  GameObject* rightLeg = s.findByPath("Person/Walker/Hips/RightLeg");
  GameObject* hips = s.findByPath("Person/Walker/Hips");
  auto walk = Resources::load<AnimationClip>("models/walker.glb#Walk");
  auto idle = Resources::load<AnimationClip>("models/walker.glb#Idle");
  ASSERT_TRUE(walk && idle);
  EXPECT_TRUE(walk->loop);
  EXPECT_FLOAT_EQ(walk->length, 1.0f);
  {
    LogCapture log;
    EXPECT_FALSE(Resources::load<AnimationClip>("models/walker.glb#Run"));
    EXPECT_TRUE(log.containsSubstring("has no AnimationClip named \"Run\""));
  }
  auto ctrl = std::make_shared<AnimatorController>();
  const int walkState = ctrl->addState("Walk", walk);
  const int idleState = ctrl->addState("Idle", idle);
  ctrl->addParameter("Stop", AnimatorParameterType::Trigger);
  AnimatorTransition& t = ctrl->addTransition(walkState, idleState, 0.5f);
  t.conditions.push_back({ctrl->findParameter("Stop"), AnimatorConditionMode::If, 0});
  Animator* animator = person->addComponent<Animator>();
  animator->setController(ctrl);

  engine.frame(0.125f);  // the first frame shows the clip's start
  // glTF's rotation about +x stays one about +x: the mirror keeps x.
  EXPECT_NEAR(angleBetween(leftLeg->transform().localRotation(), aboutX(30)), 0.0f, 0.1f);
  EXPECT_NEAR(angleBetween(rightLeg->transform().localRotation(), aboutX(-30)), 0.0f, 0.1f);
  engine.frame(0.125f);  // 0.125 s: a quarter of the way from +30° to -30°
  EXPECT_NEAR(angleBetween(leftLeg->transform().localRotation(), aboutX(15)), 0.0f, 0.1f);
  EXPECT_FLOAT_EQ(hips->transform().localPosition().y, 1.0f);  // step keys: still the first
  engine.frame(0.125f);                                        // 0.25 s
  EXPECT_NEAR(angleBetween(leftLeg->transform().localRotation(), aboutX(0)), 0.0f, 0.1f);
  EXPECT_FLOAT_EQ(hips->transform().localPosition().y, 1.05f);  // the step at 0.25 s
  engine.frame(0.125f);                                         // 0.375 s: -15°
  EXPECT_NEAR(angleBetween(leftLeg->transform().localRotation(), aboutX(-15)), 0.0f, 0.1f);

  // Bone matrices: the left foot (bind position) swings with the leg about the hip joint.
  auto* skin = s.findByPath("Person/Walker/Body")->getComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(skin && skin->updateSkin());
  const Vec3 footBind(-0.15f, 0.0f, 0.0f);  // engine coordinates: the left leg is at -x
  const Vec3 foot = Vec3(skin->skinMatrices()[1] * Vec4(footBind, 1.0f));
  const Vec3 expected =
      hips->transform().localPosition() + Vec3(-0.15f, 0, 0) + aboutX(-15) * Vec3(0, -1, 0);
  EXPECT_NEAR(glm::length(foot - expected), 0.0f, 1e-4f);

  animator->setTrigger("Stop");
  engine.frame(0.125f);  // the fade starts: walk at 0.5 s (-30°), idle (0°) weighs in
  engine.frame(0.125f);  // a quarter into the fade: walk at -15°, idle at 0° weighs 1/4
  EXPECT_TRUE(animator->isInTransition());
  EXPECT_NEAR(angleBetween(leftLeg->transform().localRotation(), aboutX(-11.25f)), 0.0f, 0.2f);
  engine.frame(0.25f);
  engine.frame(0.25f);
  EXPECT_TRUE(animator->isInState("Idle"));
  EXPECT_NEAR(angleBetween(leftLeg->transform().localRotation(), aboutX(0)), 0.0f, 0.1f);
  engine.removeModule(&anim);
}

}  // namespace
}  // namespace eng
