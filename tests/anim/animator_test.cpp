// Animators in a running engine: a door opened and closed by triggers, a lift moved by an int
// parameter, damped floats, cross-fades, playing a state from its start, looping clips, ids by
// name hashing, and a controller named in a scene file.
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/anim_module.h"
#include "engine/anim/register_anim.h"
#include "engine/core/core.h"

namespace eng {
namespace {

std::shared_ptr<AnimationClip> clip(const char* json) {
  std::string error;
  auto c = AnimationClip::fromJson(json, "test", error);
  EXPECT_TRUE(c) << error;
  return c;
}

// A door that swings to 90 degrees in one second on "Abrir" and back on "Fechar".
std::shared_ptr<AnimatorController> doorController() {
  auto c = std::make_shared<AnimatorController>();
  int abrir = c->addParameter("Abrir", AnimatorParameterType::Trigger);
  int fechar = c->addParameter("Fechar", AnimatorParameterType::Trigger);
  int closed = c->addState("Fechada", clip(R"({"length": 0.1, "curves": [
      {"path": "Leaf", "property": "localEulerAngles.y", "keys": [[0, 0]]}]})"));
  int open = c->addState("Abrindo", clip(R"({"length": 1, "curves": [
      {"path": "Leaf", "property": "localEulerAngles.y", "keys": [[0, 0], [1, 90]]}]})"));
  int closing = c->addState("Fechando", clip(R"({"length": 1, "curves": [
      {"path": "Leaf", "property": "localEulerAngles.y", "keys": [[0, 90], [1, 0]]}]})"));
  c->addTransition(closed, open, 0).conditions.push_back({abrir, AnimatorConditionMode::If, 0});
  c->addTransition(open, closing, 0).conditions.push_back({fechar, AnimatorConditionMode::If, 0});
  c->addTransition(closing, open, 0).conditions.push_back({abrir, AnimatorConditionMode::If, 0});
  return c;
}

struct AnimFixture : ::testing::Test {
  Engine engine;
  AnimModule module;
  Scene* scene = nullptr;
  void SetUp() override {
    registerAnimTypes();
    engine.addModule(&module);
    scene = &engine.newScene("T");
  }
  void TearDown() override { engine.removeModule(&module); }
  float yaw(GameObject* o) { return o->transform().localEulerAngles().y; }
};

TEST_F(AnimFixture, TriggersOpenAndCloseADoorAndAreUsedUp) {
  GameObject* door = scene->createObject("Porta");
  GameObject* leaf = scene->createObject("Leaf", door);
  auto* anim = door->addComponent<Animator>();
  anim->setController(doorController());
  engine.runFor(0.5f);
  EXPECT_TRUE(anim->isInState("Fechada"));
  EXPECT_NEAR(yaw(leaf), 0.0f, 1e-3f);

  anim->setTrigger("Abrir");
  engine.frame(1 / 60.f);
  EXPECT_TRUE(anim->isInState("Abrindo"));
  engine.runFor(0.5f);                   // the state started at the frame of the trigger
  EXPECT_NEAR(yaw(leaf), 45.0f, 1e-3f);  // half-way through an eased swing
  engine.runFor(1.0f);
  EXPECT_NEAR(yaw(leaf), 90.0f, 1e-3f);  // holds the last frame
  // The trigger was used: opening again needs a new one.
  EXPECT_TRUE(anim->isInState("Abrindo"));
  anim->setTrigger("Fechar");
  engine.runFor(1.1f);
  EXPECT_TRUE(anim->isInState("Fechando"));
  EXPECT_NEAR(yaw(leaf), 0.0f, 1e-3f);

  // A trigger set and reset before the animator runs does nothing.
  anim->setTrigger("Abrir");
  anim->resetTrigger("Abrir");
  engine.frame(1 / 60.f);
  EXPECT_TRUE(anim->isInState("Fechando"));

  // Unknown names warn once each and change nothing.
  LogCapture log;
  anim->setTrigger("Open");
  anim->setTrigger("Open");
  anim->setFloat("Abrir", 1.0f);  // a trigger, not a float
  EXPECT_EQ(log.entries().size(), 2u);
  EXPECT_TRUE(log.contains("Animator on 'Porta': no trigger parameter 'Open'"));
  EXPECT_TRUE(log.contains("Animator on 'Porta': no float parameter 'Abrir'"));
}

TEST_F(AnimFixture, IntConditionsDampedFloatsCrossFadesAndPlayFromStart) {
  GameObject* lift = scene->createObject("Elevador");
  GameObject* cab = scene->createObject("Cab", lift);
  cab->transform().setLocalPosition({2, 0, 0});  // rest pose of the unanimated channels
  auto c = std::make_shared<AnimatorController>();
  int condicao = c->addParameter("condicao", AnimatorParameterType::Int);
  int v = c->addParameter("V", AnimatorParameterType::Float);
  auto floor = [](float y) {
    return clip(("{\"length\": 1, \"curves\": [{\"path\": \"Cab\", \"property\": "
                 "\"localPosition.y\", \"keys\": [[0, " +
                 std::to_string(y) + "]]}]}")
                    .c_str());
  };
  int ground = c->addState("Terreo", floor(0));
  int first = c->addState("Primeiro", floor(4));
  int second = c->addState("Segundo", floor(8));
  for (int from : {ground, second}) {
    c->addTransition(from, first, 0.5f)
        .conditions.push_back({condicao, AnimatorConditionMode::Equals, 1});
  }
  c->addTransition(first, second, 0.0f)
      .conditions.push_back({condicao, AnimatorConditionMode::Equals, 2});
  c->addTransition(-1, ground, 0.0f)
      .conditions.push_back({v, AnimatorConditionMode::Greater, 0.9f});
  auto* anim = lift->addComponent<Animator>();
  anim->setController(c);

  engine.frame(0.02f);
  EXPECT_FLOAT_EQ(cab->transform().localPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(cab->transform().localPosition().x, 2.0f);
  anim->setInteger("condicao", 1);
  engine.frame(0.02f);  // the cross-fade starts
  EXPECT_TRUE(anim->isInTransition());
  EXPECT_EQ(anim->nextStateName(), "Primeiro");
  for (int i = 0; i < 12; ++i) engine.frame(0.02f);  // 0.24 s into a 0.5 s fade
  EXPECT_NEAR(cab->transform().localPosition().y, 4.0f * 0.24f / 0.5f, 1e-4f);
  engine.runFor(0.3f, 0.02f);
  EXPECT_FALSE(anim->isInTransition());
  EXPECT_TRUE(anim->isInState("Primeiro"));
  EXPECT_FLOAT_EQ(cab->transform().localPosition().y, 4.0f);
  anim->setInteger(Animator::stringToHash("condicao"), 2);  // by id
  engine.frame(0.02f);
  EXPECT_FLOAT_EQ(cab->transform().localPosition().y, 8.0f);
  EXPECT_EQ(anim->getInteger("condicao"), 2);

  // A damped float approaches its target over about the damping time, never past it.
  float last = 0.0f;
  for (int i = 0; i < 5; ++i) {
    anim->setFloat("V", 1.0f, 0.1f, 0.02f);
    EXPECT_GT(anim->getFloat("V"), last);
    last = anim->getFloat("V");
  }
  EXPECT_LT(last, 0.9f);
  for (int i = 0; i < 40; ++i) anim->setFloat("V", 1.0f, 0.1f, 0.02f);
  EXPECT_NEAR(anim->getFloat("V"), 1.0f, 0.01f);
  EXPECT_LE(anim->getFloat("V"), 1.0f);
  engine.frame(0.02f);  // "Any state" transition on V > 0.9
  EXPECT_TRUE(anim->isInState("Terreo"));
  anim->setFloat("V", 0.0f);

  // Playing a state starts it from its beginning at once.
  anim->play("Segundo");
  EXPECT_TRUE(anim->isInState("Segundo"));
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.0f);
  engine.frame(0.02f);
  EXPECT_FLOAT_EQ(cab->transform().localPosition().y, 8.0f);
  EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.0f);  // its first frame shows the start
  engine.frame(0.02f);
  EXPECT_NEAR(anim->normalizedTime(), 0.02f, 1e-5f);
  LogCapture log;
  anim->play("Nowhere");
  EXPECT_TRUE(log.contains("Animator on 'Elevador': no state 'Nowhere' to play"));
  EXPECT_TRUE(anim->isInState("Segundo"));
}

TEST_F(AnimFixture, LoopingClipsWrapAndSceneFilesNameTheController) {
  auto c = std::make_shared<AnimatorController>();
  c->addParameter("speed", AnimatorParameterType::Float);
  c->addState("Wipe", clip(R"({"length": 1, "loop": true, "curves": [
      {"path": "Arm", "property": "localEulerAngles.z", "tangents": "linear", "keys": [[0, 0], [1, 60]]}]})"));
  c->states[0].speedParameter = 0;
  Resources::add(AnimatorController::kAssetKind, "animations/test_wipers", c);
  SceneLoader::loadString(*scene, R"({"objects": [
    {"name": "Bus", "children": [
      {"name": "Wipers", "components": [{"type": "Animator", "controller": "animations/test_wipers"}],
       "children": [{"name": "Arm"}]}]}]})",
                          "wipers.json");
  GameObject* wipers = scene->findByPath("Bus/Wipers");
  ASSERT_NE(wipers, nullptr);
  auto* anim = wipers->getComponent<Animator>();
  ASSERT_TRUE(anim && anim->hasController());
  GameObject* arm = wipers->transform().find("Arm")->gameObject();
  engine.frame(0.02f);
  anim->setFloat("speed", 1.0f);  // the state's speed follows the parameter
  engine.runFor(1.5f, 0.02f);
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 30.0f, 1.5f);  // 1.5 s wraps to 0.5 s
  EXPECT_NEAR(anim->normalizedTime(), 1.5f, 0.03f);
  anim->setFloat("speed", 0.0f);  // stopped wipers hold their place
  float held = arm->transform().localEulerAngles().z;
  engine.runFor(0.5f, 0.02f);
  EXPECT_FLOAT_EQ(arm->transform().localEulerAngles().z, held);
  // Disabled animators leave their objects alone.
  anim->setEnabled(false);
  arm->transform().setLocalEulerAngles({0, 0, 5});
  anim->setFloat("speed", 1.0f);
  engine.runFor(0.2f, 0.02f);
  EXPECT_NEAR(arm->transform().localEulerAngles().z, 5.0f, 1e-3f);
}

}  // namespace
}  // namespace eng
