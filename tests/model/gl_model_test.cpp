// A generated skinned character walking, drawn with GL: the legs (skinned in the vertex
// shader) must be where the animated bones put them, in the picture itself. The frames are
// kept as PNG files when BUS_RENDER_SCREENSHOTS names a folder.
#include <gtest/gtest.h>

#include "engine/anim/anim_module.h"
#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/render_module.h"
#include "tests/model/model_fixture.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

class GlModelTest : public test::GlFixture {
 protected:
  test::AssetFolder files_;
};

// Pixels of the trousers' brown in a column range of the picture (rows from the top).
int trouserPixels(const PixelImage& img, int x0, int x1, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Color32 c = img.at(x, y);
      if (c.r > c.b + 20 && c.r > 40 && c.g > c.b) ++n;
    }
  return n;
}

TEST_F(GlModelTest, SkinnedWalkerSwingsItsLegsOnScreen) {
  files_.write("models/walker.glb", test::makeWalker().glb());
  Engine engine;
  AnimModule anim;
  RenderModule render(*renderer_, window_.get());
  engine.addModule(&anim);
  engine.addModule(&render);
  Scene& s = engine.newScene("T");
  auto r = SceneLoader::loadString(s, R"({"objects": [
      {"name": "Person", "model": "models/walker.glb", "rotation": [0, 90, 0]}]})",
                                   "t.json");
  ASSERT_EQ(r.errorCount, 0);
  auto target = Texture::createRenderTarget(320, 240);
  GameObject* camObj = s.createObject("Cam");
  Camera* cam = camObj->addComponent<Camera>();
  cam->setTargetTexture(target);
  cam->clearFlags = static_cast<int>(ClearFlags::SolidColor);
  cam->backgroundColor = {0.75f, 0.8f, 0.85f, 1};
  // Seen from the side (the walker faces +x after its turn), at hip height.
  camObj->transform().setPosition({0, 1.0f, -3.2f});
  camObj->transform().lookAt({0, 0.9f, 0});
  GameObject* sun = s.createObject("Sun");
  sun->addComponent<Light>()->setType(LightType::Directional);
  sun->transform().setEulerAngles({35, 30, 0});

  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->addState("Walk", Resources::load<AnimationClip>("models/walker.glb#Walk"));
  s.findByPath("Person")->addComponent<Animator>()->setController(ctrl);

  // Frame at 0 s: legs at ±30° (a stride); at 0.25 s: legs together.
  engine.frame(0.25f);
  PixelImage stride;
  ASSERT_TRUE(renderer_->readPixels(target.get(), stride));
  engine.frame(0.25f);
  PixelImage together;
  ASSERT_TRUE(renderer_->readPixels(target.get(), together));
  test::keepPicture(stride, "walker_stride");
  test::keepPicture(together, "walker_together");

  // Near the ground the stride spreads the feet apart, away from the centre column; with the
  // legs together they meet in the middle.
  const int w = stride.width, h = stride.height;
  const int footRows0 = h * 62 / 100, footRows1 = h * 80 / 100;
  const int centre0 = w * 45 / 100, centre1 = w * 55 / 100;
  const int outerStride = trouserPixels(stride, 0, centre0, footRows0, footRows1) +
                          trouserPixels(stride, centre1, w, footRows0, footRows1);
  const int outerTogether = trouserPixels(together, 0, centre0, footRows0, footRows1) +
                            trouserPixels(together, centre1, w, footRows0, footRows1);
  EXPECT_GT(outerStride, 50);
  EXPECT_GT(trouserPixels(together, centre0, centre1, footRows0, footRows1), 50);
  EXPECT_LT(outerTogether, outerStride / 4);

  // A picture to look at: three-quarter view on a grey ground, the sun casting the walker's
  // (skinned) shadow, mid-stride.
  GameObject* ground = s.createObject("Ground");
  ground->addComponent<MeshFilter>()->setSharedMesh(PrimitiveMesh::plane(8, 8));
  auto grey = std::make_shared<Material>(Shader::standard());
  grey->setColor({0.55f, 0.55f, 0.55f, 1});
  ground->addComponent<MeshRenderer>()->setSharedMaterial(grey);
  sun->getComponent<Light>()->shadows = static_cast<int>(LightShadows::Soft);
  camObj->transform().setPosition({2.2f, 1.6f, -2.4f});
  camObj->transform().lookAt({0, 0.8f, 0});
  engine.frame(0.25f);  // 0.75 s: the other stride
  PixelImage view;
  ASSERT_TRUE(renderer_->readPixels(target.get(), view));
  test::keepPicture(view, "walker_three_quarter");
  engine.removeModule(&render);
  engine.removeModule(&anim);
}

}  // namespace
}  // namespace eng
