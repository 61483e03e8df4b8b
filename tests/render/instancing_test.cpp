// Identical objects (one mesh, one material, the same draw state) draw as one instanced draw
// per pass, the shadow maps included, and look exactly as drawn one by one; objects that
// differ in material or in winding (mirrored) keep camera draws of their own.
#include <gtest/gtest.h>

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

constexpr int kCars = 24;

class InstancingGlTest : public test::GlFixture {
 protected:
  void SetUp() override {
    test::GlFixture::SetUp();
    if (IsSkipped()) return;
    registerRenderTypes();
    QualitySettings::setQualityLevel(5);
    QualitySettings::current().antiAliasing = 0;  // exact pixel comparisons
  }
  void TearDown() override { QualitySettings::setQualityLevel(5); }

  // A ground, a sun with shadows, and kCars boxes sharing one mesh and one material, each
  // turned its own way (a car park seen from above); one of them mirrored.
  void build(Scene& s) {
    GameObject* cam = s.createObject("Cam");
    cam->setTag(Camera::kMainCameraTag);
    cam->addComponent<Camera>()->backgroundColor = Color::black;
    cam->transform().setPosition({0, 9, -12});
    cam->transform().lookAt({0, 0, 0});
    GameObject* sun = s.createObject("Sun");
    sun->transform().setRotation(glm::quat(glm::radians(Vec3(50, 30, 0))));
    Light* l = sun->addComponent<Light>();
    l->setType(LightType::Directional);
    l->shadows = static_cast<int>(LightShadows::Soft);
    auto grey = std::make_shared<Material>(Shader::find("Standard"));
    grey->setColor({0.6f, 0.6f, 0.6f, 1});
    GameObject* ground = s.createObject("Ground");
    ground->transform().setLocalScale({30, 0.2f, 30});
    ground->transform().setLocalPosition({0, -0.1f, 0});
    ground->addComponent<MeshFilter>()->setSharedMesh(PrimitiveMesh::box());
    ground->addComponent<MeshRenderer>()->setSharedMaterial(grey);
    paint = std::make_shared<Material>(Shader::find("Standard"));
    paint->setColor({0.8f, 0.25f, 0.2f, 1});
    const auto mesh = PrimitiveMesh::box();
    cars.clear();
    for (int i = 0; i < kCars; ++i) {
      GameObject* o = s.createObject("Car");
      o->transform().setLocalPosition({-7.5f + 2.5f * (i % 6), 0.5f, -4.5f + 3.0f * (i / 6)});
      o->transform().setLocalRotation(glm::quat(glm::radians(Vec3(0, 15.0f * i, 0))));
      o->transform().setLocalScale(i == 5 ? Vec3(-1.6f, 1, 1) : Vec3(1.6f, 1, 1));
      o->addComponent<MeshFilter>()->setSharedMesh(mesh);
      o->addComponent<MeshRenderer>()->setSharedMaterial(paint);
      cars.push_back(o);
    }
  }
  PixelImage frame(Engine& engine) {
    engine.frame(1 / 60.f);
    PixelImage img;
    EXPECT_TRUE(renderer_->readPixels(nullptr, img));
    return img;
  }
  static int cameraDraws(const FrameStats& st) { return st.drawCalls - st.shadowDrawCalls; }

  std::shared_ptr<Material> paint;
  std::vector<GameObject*> cars;
};

TEST_F(InstancingGlTest, IdenticalObjectsShareOneDrawPerPassAndLookTheSame) {
  Engine engine;
  RenderModule module(*renderer_, window_.get());
  engine.addModule(&module);
  Scene& s = engine.newScene("T");
  build(s);

  const PixelImage shared = frame(engine);
  const FrameStats together = renderer_->stats();
  test::keepPicture(shared, "instanced");
  // Ground, the mirrored car, and every other car in one draw.
  EXPECT_EQ(cameraDraws(together), 3);
  EXPECT_GE(together.instancedDrawCalls, 2) << "the camera pass and the shadow maps";
  EXPECT_EQ(together.triangles, 12 * (kCars + 1));
  // The shadow maps merge by mesh alone (depth has no material): per cascade at most the
  // ground and one run of cars, the mirrored one among them.
  EXPECT_LE(together.shadowDrawCalls, 2 * 4);
  EXPECT_GE(together.shadowCasters, kCars);

  // Every car its own copy of the paint: the same look, one draw per car.
  for (GameObject* o : cars) o->getComponent<MeshRenderer>()->material();
  const PixelImage apart = frame(engine);
  const FrameStats alone = renderer_->stats();
  test::keepPicture(apart, "not_instanced");
  EXPECT_EQ(cameraDraws(alone), kCars + 1);
  EXPECT_EQ(alone.instancedDrawCalls, together.instancedDrawCalls - 1)
      << "only the camera pass's run is gone; the shadow maps still merge";
  EXPECT_EQ(alone.triangles, together.triangles);
  EXPECT_EQ(alone.shadowCasters, together.shadowCasters);
  EXPECT_EQ(alone.shadowDrawCalls, together.shadowDrawCalls);
  int differing = 0;
  for (int y = 0; y < shared.height; ++y)
    for (int x = 0; x < shared.width; ++x) {
      const Color32 a = shared.at(x, y), b = apart.at(x, y);
      if (a.r != b.r || a.g != b.g || a.b != b.b) ++differing;
    }
  EXPECT_EQ(differing, 0) << "instancing must not change a pixel";
  engine.removeModule(&module);
}

}  // namespace
}  // namespace eng
