// Static batching through the render module: objects under a root marked static draw in a few
// merged meshes and look the same as drawn one by one; turning one off, moving one, or giving
// one another material shows at once; visibility callbacks still come; a mirrored object keeps
// its front faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/quality_settings.h"
#include "engine/render/register_render.h"
#include "engine/render/render_module.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

class SeenProbe : public Component {
  ENG_COMPONENT(SeenProbe, Component)
 public:
  int visible = 0, invisible = 0;
  void onBecameVisible() override { ++visible; }
  void onBecameInvisible() override { ++invisible; }
};

// The share of pixels that differ by more than `tolerance` in some channel.
double differing(const PixelImage& a, const PixelImage& b, int tolerance = 3) {
  int n = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const Color32 p = a.at(x, y), q = b.at(x, y);
      if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
          std::abs(p.b - q.b) > tolerance)
        ++n;
    }
  }
  return static_cast<double>(n) / (a.width * a.height);
}

class StaticBatchGlTest : public test::GlFixture {
 protected:
  void SetUp() override {
    test::GlFixture::SetUp();
    if (IsSkipped()) return;
    registerRenderTypes();
    ComponentRegistry::add<SeenProbe>();
    QualitySettings::setQualityLevel(5);
    QualitySettings::current().antiAliasing = 0;  // pixel comparisons
  }
  void TearDown() override { QualitySettings::setQualityLevel(5); }

  // A row of boxes of two materials under one root, a sun with shadows, a camera above.
  void build(Scene& s) {
    GameObject* cam = s.createObject("Cam");
    cam->setTag(Camera::kMainCameraTag);
    cam->addComponent<Camera>()->backgroundColor = Color::black;
    cam->transform().setPosition({0, 6, -9});
    cam->transform().lookAt({0, 0, 0});
    GameObject* sun = s.createObject("Sun");
    sun->transform().setRotation(glm::quat(glm::radians(Vec3(50, 30, 0))));
    Light* l = sun->addComponent<Light>();
    l->setType(LightType::Directional);
    l->shadows = 2;
    root = s.createObject("Town");
    auto red = std::make_shared<Material>(Shader::find("Standard"));
    red->setColor({0.8f, 0.2f, 0.2f, 1});
    auto grey = std::make_shared<Material>(Shader::find("Standard"));
    grey->setColor({0.6f, 0.6f, 0.6f, 1});
    GameObject* ground = s.createObject("Ground", root);
    ground->transform().setLocalScale({20, 0.2f, 20});
    ground->transform().setLocalPosition({0, -0.1f, 0});
    ground->addComponent<MeshFilter>()->setSharedMesh(PrimitiveMesh::box());
    ground->addComponent<MeshRenderer>()->setSharedMaterial(grey);
    boxes.clear();
    for (int i = 0; i < 6; ++i) {
      GameObject* o = s.createObject("Box", root);
      o->transform().setLocalPosition({-5.0f + 2.0f * i, 0.5f + 0.25f * (i % 2), 0});
      o->transform().setLocalRotation(glm::quat(glm::radians(Vec3(0, 20.0f * i, 0))));
      // One mirrored box: its winding turns over when merged.
      o->transform().setLocalScale(i == 3 ? Vec3(-1, 1.5f, 1) : Vec3(1));
      o->addComponent<MeshFilter>()->setSharedMesh(PrimitiveMesh::box());
      o->addComponent<MeshRenderer>()->setSharedMaterial(i % 2 ? red : grey);
      boxes.push_back(o);
    }
    probe = boxes[0]->addComponent<SeenProbe>();
  }
  PixelImage frame(Engine& engine) {
    engine.frame(1 / 60.f);
    PixelImage img;
    EXPECT_TRUE(renderer_->readPixels(nullptr, img));
    return img;
  }

  GameObject* root = nullptr;
  std::vector<GameObject*> boxes;
  SeenProbe* probe = nullptr;
};

TEST_F(StaticBatchGlTest, MergedObjectsLookTheSameAndFollowChanges) {
  Engine engine;
  RenderModule module(*renderer_, window_.get());
  engine.addModule(&module);
  Scene& s = engine.newScene("T");
  build(s);
  const PixelImage single = frame(engine);
  const int singleDraws = renderer_->stats().drawCalls;
  test::keepPicture(single, "static_single");

  root->setStatic(true);
  const PixelImage merged = frame(engine);
  test::keepPicture(merged, "static_merged");
  EXPECT_TRUE(boxes[0]->getComponent<MeshRenderer>()->isBatched());
  EXPECT_LT(renderer_->stats().drawCalls, singleDraws);
  EXPECT_LT(differing(single, merged), 0.002) << "merging must not change the picture";
  EXPECT_GE(probe->visible, 1) << "a merged object is still seen";
  EXPECT_EQ(probe->invisible, 0);

  // Turned off, moved, recoloured: the next frame shows it, as without merging.
  boxes[1]->setActive(false);
  boxes[2]->transform().setLocalPosition({-1, 2.5f, 1});
  auto blue = std::make_shared<Material>(Shader::find("Standard"));
  blue->setColor({0.1f, 0.2f, 0.9f, 1});
  boxes[4]->getComponent<MeshRenderer>()->setSharedMaterial(blue);
  const PixelImage changedMerged = frame(engine);
  root->setStatic(false);
  const PixelImage changedSingle = frame(engine);
  EXPECT_FALSE(boxes[0]->getComponent<MeshRenderer>()->isBatched());
  EXPECT_GT(differing(merged, changedMerged), 0.01) << "the changes show";
  EXPECT_LT(differing(changedSingle, changedMerged), 0.002);
  engine.removeModule(&module);
}

}  // namespace
}  // namespace eng
