// Sun shadow cascades: the slices cover the shadow distance in order, each map holds its
// slice, and with GL four cascades give a near shadow edge sharper than one map does while a
// far caster still throws its shadow; a cascade that no visible receiver reads draws no
// casters.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/math/rotation.h"
#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/shadow_fit.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

RenderCamera viewCamera() {
  RenderCamera cam;
  cam.position = {0, 3, -10};
  cam.rotation = math::lookRotation(Vec3(0, -0.25f, 1));
  cam.fieldOfView = 60;
  cam.nearClip = 0.3f;
  cam.farClip = 500;
  return cam;
}

TEST(ShadowCascadeTest, SlicesCoverTheDistanceInOrderAndEachMapHoldsItsSlice) {
  const RenderCamera cam = viewCamera();
  const Vec3 sun = glm::normalize(Vec3(0.4f, -1, 0.3f));
  struct Case {
    int requested, count;
  };
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 2}, Case{4, 4}}) {
    SCOPED_TRACE(c.requested);
    ShadowSettings s;
    s.distance = 120;
    s.cascades = c.requested;
    for (ShadowProjection proj : {ShadowProjection::StableFit, ShadowProjection::CloseFit}) {
      s.projection = proj;
      ShadowCascades sc = ShadowFitter::fitCascades(cam, 16.0f / 9.0f, sun, s, 1024);
      ASSERT_EQ(sc.count, c.count);
      EXPECT_FLOAT_EQ(sc.splits[0], cam.nearClip);
      EXPECT_FLOAT_EQ(sc.splits[sc.count], 120.0f);
      const Vec3 fwd = cam.rotation * Vec3(0, 0, 1);
      for (int i = 0; i < sc.count; ++i) {
        EXPECT_LT(sc.splits[i], sc.splits[i + 1]);
        if (i > 0) {
          EXPECT_LE(sc.fits[i - 1].texelSize, sc.fits[i].texelSize);  // near is finer
        }
        for (float t : {0.0f, 0.5f, 0.99f}) {
          float d = glm::mix(sc.splits[i], sc.splits[i + 1], t);
          Vec4 p = sc.fits[i].viewProjection * Vec4(cam.position + fwd * d, 1.0f);
          Vec3 ndc = Vec3(p) / p.w;
          EXPECT_LE(std::abs(ndc.x), 1.0f);
          EXPECT_LE(std::abs(ndc.y), 1.0f);
          EXPECT_LE(std::abs(ndc.z), 1.0f);
        }
      }
    }
  }
}

class GlShadowCascadeTest : public test::GlFixture {};

TEST_F(GlShadowCascadeTest, FourCascadesSharpenTheNearShadowAndKeepTheFarOne) {
  auto target = Texture::createRenderTarget(480, 270);
  auto ground = PrimitiveMesh::plane(400, 400, 8);
  auto box = PrimitiveMesh::box();
  Material grey(Shader::find("Standard"), "Ground");
  grey.setColor({0.8f, 0.8f, 0.8f, 1});
  grey.setFloat("_Glossiness", 0.0f);
  std::vector<DrawItem> items;
  items.push_back({ground.get(), &grey, Mat4(1.0f)});
  // A post near the camera, a tall long wall 80 … 120 m away.
  items.push_back({box.get(), &grey,
                   glm::scale(glm::translate(Mat4(1.0f), Vec3(0, 1, 0)), Vec3(0.4f, 2, 0.4f))});
  items.push_back({box.get(), &grey,
                   glm::scale(glm::translate(Mat4(1.0f), Vec3(-6, 10, 100)), Vec3(4, 20, 40))});
  RenderLight sun;
  sun.type = LightType::Directional;
  sun.direction = glm::normalize(Vec3(1, -1.2f, 0));  // shadows fall towards +x
  sun.castsShadows = true;
  std::vector<RenderLight> lights{sun};
  RenderEnvironment env;
  env.ambient.skyColor = {0.15f, 0.15f, 0.15f, 1};
  env.shadows.distance = 150;
  env.shadows.resolution = 1024;
  RenderCamera cam = viewCamera();
  cam.target = target.get();
  cam.clearFlags = ClearFlags::SolidColor;

  auto render = [&](int cascades) {
    env.shadows.cascades = cascades;
    renderer_->beginFrame(window_->width(), window_->height());
    renderer_->renderView(cam, items, lights, env);
    PixelImage img;
    EXPECT_TRUE(renderer_->readPixels(target.get(), img));
    renderer_->endFrame();
    return img;
  };
  auto at = [&](const PixelImage& img, Vec3 world) {
    Vec3 s = CameraMath::worldToScreen(cam, img.width, img.height, world);
    return static_cast<int>(
        img.at(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y)).r);
  };
  // Pixels along the ground across the post's shadow edge (z = 0.2, the post's side face).
  auto blurredPixels = [&](const PixelImage& img) {
    const int lit = at(img, {2.5f, 0, -1.5f}), dark = at(img, {1.2f, 0, 0});
    int between = 0;
    for (float z = -0.8f; z <= 1.2f; z += 0.01f) {
      int v = at(img, {1.2f, 0, z});
      if (v > dark + (lit - dark) / 5 && v < lit - (lit - dark) / 5) ++between;
    }
    return between;
  };
  PixelImage one = render(1);
  PixelImage four = render(4);
  test::keepPicture(one, "shadow_one_map");
  test::keepPicture(four, "shadow_four_cascades");
  for (const PixelImage* img : {&one, &four}) {
    EXPECT_LT(at(*img, {1.2f, 0, 0}) + 60, at(*img, {2.5f, 0, -1.5f}));  // the post's shadow
    // The wall's shadow lies on the ground 100 m out, in the last cascade.
    EXPECT_LT(at(*img, {4, 0, 100}) + 60, at(*img, {4, 0, 65}));
  }
  EXPECT_LT(blurredPixels(four) * 2, blurredPixels(one)) << "soft edge across the near shadow";
}

TEST_F(GlShadowCascadeTest, CascadesThatNoReceiverReadsDrawNoCasters) {
  auto target = Texture::createRenderTarget(480, 270);
  auto ground = PrimitiveMesh::plane(100, 100, 4);
  auto box = PrimitiveMesh::box();
  Material grey(Shader::find("Standard"), "Ground");
  grey.setColor({0.8f, 0.8f, 0.8f, 1});
  grey.setFloat("_Glossiness", 0.0f);
  // Ground near the camera and ground 50 … 150 m out; a post near the camera, a tall wall far.
  std::vector<DrawItem> items;
  items.push_back({ground.get(), &grey, glm::translate(Mat4(1.0f), Vec3(0, 0, 0))});
  items.push_back({ground.get(), &grey, glm::translate(Mat4(1.0f), Vec3(0, 0, 100))});
  items.push_back({box.get(), &grey,
                   glm::scale(glm::translate(Mat4(1.0f), Vec3(0, 1, 0)), Vec3(0.4f, 2, 0.4f))});
  items.push_back({box.get(), &grey,
                   glm::scale(glm::translate(Mat4(1.0f), Vec3(-6, 10, 100)), Vec3(4, 20, 40))});
  RenderLight sun;
  sun.type = LightType::Directional;
  sun.direction = glm::normalize(Vec3(1, -1.2f, 0));
  sun.castsShadows = true;
  std::vector<RenderLight> lights{sun};
  RenderEnvironment env;
  env.ambient.skyColor = {0.15f, 0.15f, 0.15f, 1};
  env.shadows.distance = 150;
  env.shadows.resolution = 1024;
  env.shadows.cascades = 4;
  RenderCamera cam = viewCamera();
  cam.target = target.get();
  cam.clearFlags = ClearFlags::SolidColor;
  auto render = [&](FrameStats& stats) {
    renderer_->beginFrame(window_->width(), window_->height());
    renderer_->renderView(cam, items, lights, env);
    PixelImage img;
    EXPECT_TRUE(renderer_->readPixels(target.get(), img));
    stats = renderer_->stats();
    renderer_->endFrame();
    return img;
  };
  auto at = [&](const PixelImage& img, Vec3 world) {
    Vec3 p = CameraMath::worldToScreen(cam, img.width, img.height, world);
    return static_cast<int>(
        img.at(static_cast<int>(p.x), img.height - 1 - static_cast<int>(p.y)).r);
  };
  FrameStats everything, farOnly;
  const PixelImage all = render(everything);
  // Nothing near the camera receives shadows any more: the near cascades are read by no pixel.
  for (int i : {0, 2}) items[static_cast<size_t>(i)].receiveShadows = false;
  const PixelImage far = render(farOnly);
  test::keepPicture(far, "shadow_far_receivers_only");
  EXPECT_LT(farOnly.shadowCasters, everything.shadowCasters);
  EXPECT_LT(at(all, {1.2f, 0, 0}) + 60, at(all, {2.5f, 0, -1.5f}));  // the post's shadow
  for (const PixelImage* img : {&all, &far})
    EXPECT_LT(at(*img, {4, 0, 100}) + 60, at(*img, {4, 0, 65})) << "the wall's shadow, far out";
  EXPECT_EQ(at(far, {4, 0, 100}), at(all, {4, 0, 100}));
}

}  // namespace
}  // namespace eng
