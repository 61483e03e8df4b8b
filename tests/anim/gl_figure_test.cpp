// A box figure whose hands hold a steering wheel through the IK pass while its idle clip
// sways the shoulders, drawn with GL so that the pose can be looked at
// (BUS_RENDER_SCREENSHOTS=<folder>); the hands must sit on the rim in the picture.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/anim/anim_module.h"
#include "engine/anim/animator.h"
#include "engine/anim/register_anim.h"
#include "engine/core/core.h"
#include "engine/math/rotation.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/register_render.h"
#include "engine/render/render_module.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

// Makes a box figure hold a turning wheel and checks, frame by frame, that its hands are on the
// grips. The test builds the figure from pivots and boxes, hands the arm joints to the Animator
// and turns the wheel before each engine frame. During the frame the component's callback turns
// the wheel's current pose into hand goals and elbow hints. After it, the test works out the same
// grips again and compares them with the hands. The 0.2 m radius and the 150 and 30 degree grips
// appear in both places and must change together.
class HoldWheel : public Component {
  ENG_COMPONENT(HoldWheel, Component)
 public:
  Handle<Animator> animator;
  Handle<GameObject> wheel;
  // Set by the test loop, which also writes it into the wheel's rotation. The callback gets the
  // turn from the wheel's transform instead.
  float angle = 0;  // degrees the wheel has turned (the test turns it)
  void onAnimatorIK(int) override {
    Animator* a = animator.get();
    GameObject* w = wheel.get();
    if (!a || !w) return;
    // Grips at ten to two on a 0.2 m rim, turning with the wheel.
    for (int side = 0; side < 2; ++side) {
      float deg = side == 0 ? 150.0f : 30.0f;  // in the wheel's frame, which turns
      // With these angles the grips are about (-0.173, 0.1, 0) and (0.173, 0.1, 0) in the wheel's
      // frame.
      Vec3 local(0.2f * std::cos(glm::radians(deg)), 0.2f * std::sin(glm::radians(deg)), 0);
      AvatarIKGoal g = side == 0 ? AvatarIKGoal::LeftHand : AvatarIKGoal::RightHand;
      // transformPoint already applies the wheel's rotation, so adding the angle to deg as well
      // would turn the grips twice.
      a->setIKPosition(g, w->transform().transformPoint(local));
      a->setIKPositionWeight(g, 1);
      AvatarIKHint h = side == 0 ? AvatarIKHint::LeftElbow : AvatarIKHint::RightElbow;
      // The hint is in the space of the driver, who carries this component: half a metre out to
      // the arm's own side and far below the shoulder, so the elbows bend down and outwards.
      a->setIKHintPosition(h, transform().transformPoint({side == 0 ? -0.5f : 0.5f, -0.5f, 0.1f}));
      a->setIKHintPositionWeight(h, 1);
    }
  }
};

class GlFigureTest : public test::GlFixture {};

TEST_F(GlFigureTest, HandsStayOnTheTurningWheel) {
  registerRenderTypes();
  registerAnimTypes();
  ComponentRegistry::add<HoldWheel>();
  Engine engine;
  AnimModule anim;
  RenderModule render(*renderer_, window_.get());
  engine.addModule(&anim);
  engine.addModule(&render);
  Scene& s = engine.newScene("T");
  auto target = Texture::createRenderTarget(400, 300);
  GameObject* camObj = s.createObject("Cam");
  Camera* cam = camObj->addComponent<Camera>();
  cam->setTargetTexture(target);
  cam->clearFlags = static_cast<int>(ClearFlags::SolidColor);
  cam->backgroundColor = {0.3f, 0.35f, 0.45f, 1};
  cam->nearClipPlane = 0.05f;
  camObj->transform().setPosition({0.9f, 1.5f, 1.3f});
  camObj->transform().lookAt({0, 1.1f, 0.2f});
  GameObject* sun = s.createObject("Sun");
  sun->addComponent<Light>()->setType(LightType::Directional);
  sun->transform().setEulerAngles({40, 200, 0});

  auto mat = [](Color c) {
    auto m = std::make_shared<Material>(Shader::standard());
    m->setColor(c);
    return m;
  };
  // Makes a joint object with its mesh on a separate child, so that turning the joint swings the
  // box about the joint and not about the box's centre. A 0.3 m upper arm offset by -0.15 has its
  // top at the shoulder and its bottom where the lower arm starts. A box of zero width makes a
  // bare joint, as for the driver.
  auto part = [&](const char* name, GameObject* parent, Vec3 local, Vec3 box, Vec3 offset,
                  std::shared_ptr<Material> m) {
    GameObject* o = s.createObject(name, parent);
    o->transform().setLocalPosition(local);
    if (box.x > 0) {
      GameObject* v = s.createObject(std::string(name) + " Mesh", o);
      v->transform().setLocalPosition(offset);
      v->addComponent<MeshFilter>()->setSharedMesh(PrimitiveMesh::box(box));
      v->addComponent<MeshRenderer>()->setSharedMaterial(m);
    }
    return o;
  };
  auto shirt = mat({0.2f, 0.4f, 0.8f, 1}), skin = mat({0.9f, 0.7f, 0.55f, 1});
  GameObject* driver = part("Motorista", nullptr, {0, 0, 0}, {0, 0, 0}, {}, nullptr);
  part("Torso", driver, {0, 1.1f, 0}, {0.4f, 0.6f, 0.22f}, {0, 0, 0}, shirt);
  part("Head", driver, {0, 1.55f, 0}, {0.2f, 0.24f, 0.22f}, {}, skin);
  Animator* a = driver->addComponent<Animator>();
  GameObject* arms[2][3];
  for (int side = 0; side < 2; ++side) {
    float x = side == 0 ? -0.26f : 0.26f;
    arms[side][0] = part(side == 0 ? "LeftUpperArm" : "RightUpperArm", driver, {x, 1.35f, 0},
                         {0.09f, 0.3f, 0.09f}, {0, -0.15f, 0}, shirt);
    arms[side][1] = part("LowerArm", arms[side][0], {0, -0.3f, 0}, {0.08f, 0.26f, 0.08f},
                         {0, -0.13f, 0}, shirt);
    // Upper arm and lower arm span 0.3 + 0.26 = 0.56 m, the farthest a hand joint can get from its
    // shoulder. With the wheel straight the grips are about 0.48 m away.
    arms[side][2] =
        part("Hand", arms[side][1], {0, -0.26f, 0}, {0.07f, 0.1f, 0.05f}, {0, -0.04f, 0}, skin);
  }
  // Both sides use the names "LowerArm" and "Hand", so the joints are given to the animator as
  // objects.
  a->leftUpperArm = arms[0][0];
  a->leftLowerArm = arms[0][1];
  a->leftHand = arms[0][2];
  a->rightUpperArm = arms[1][0];
  a->rightLowerArm = arms[1][1];
  a->rightHand = arms[1][2];
  std::string error;
  auto ctrl = std::make_shared<AnimatorController>();
  // The path starts below the animator's object. The arms are children of the driver and not of
  // the torso, so this sway tilts the torso box and leaves the shoulders where they are.
  ctrl->addState("Idle", AnimationClip::fromJson(R"({"length": 2, "loop": true, "curves": [
      {"path": "Torso", "property": "localEulerAngles.z", "keys": [[0, -3], [1, 3], [2, -3]]}]})",
                                                 "idle", error));
  a->setController(ctrl);

  // The wheel: a ring of small boxes 0.38 m ahead, tilted towards the driver, within reach.
  GameObject* wheel = s.createObject("Volante");
  wheel->transform().setPosition({0, 1.08f, 0.38f});
  wheel->transform().setEulerAngles({30, 0, 0});
  // 24 boxes at 15 degree steps close the circle. Each covers about 0.052 m of rim, so a length of
  // 0.055 m makes neighbours overlap slightly.
  for (int i = 0; i < 24; ++i) {
    GameObject* seg = s.createObject("Rim", wheel);
    float t = glm::radians(15.0f * i);
    seg->transform().setLocalPosition({0.2f * std::cos(t), 0.2f * std::sin(t), 0});
    seg->transform().setLocalEulerAngles({0, 0, 15.0f * i});
    seg->addComponent<MeshFilter>()->setSharedMesh(PrimitiveMesh::box({0.03f, 0.055f, 0.03f}));
    seg->addComponent<MeshRenderer>()->setSharedMaterial(mat({0.1f, 0.1f, 0.1f, 1}));
  }
  auto* hold = driver->addComponent<HoldWheel>();
  hold->animator = a;
  hold->wheel = wheel;

  for (int f = 0; f < 40; ++f) {
    // Over 40 frames the wheel swings to about 45 degrees near frame 16 and back through zero to
    // about -31 at the last one.
    hold->angle = 45.0f * std::sin(f * 0.1f);
    // Turned before the frame, so that the IK callback and the check below see the same wheel
    // pose.
    wheel->transform().setEulerAngles({30, 0, hold->angle});
    engine.frame(1 / 30.f);
    for (int side = 0; side < 2; ++side) {
      float deg = (side == 0 ? 150.0f : 30.0f);
      Vec3 grip = wheel->transform().transformPoint(
          {0.2f * std::cos(glm::radians(deg)), 0.2f * std::sin(glm::radians(deg)), 0});
      ASSERT_NEAR(glm::length(arms[side][2]->transform().position() - grip), 0.0f, 1e-3f)
          << f << " side " << side << " reach "
          << glm::length(grip - arms[side][0]->transform().position());
    }
  }
  PixelImage img;
  ASSERT_TRUE(renderer_->readPixels(target.get(), img));
  test::keepPicture(img, "figure_ik");
  // The modules are declared after the engine and so destroyed before it; they are taken out while
  // both still exist.
  engine.removeModule(&render);
  engine.removeModule(&anim);
}

}  // namespace
}  // namespace eng
