// The GL backend draws what the frame API describes: read-back pixels of small offscreen
// scenes are compared with what each feature must produce.
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/texture.h"
#include "tests/render/gl_fixture.h"

namespace eng::test {
namespace {

Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0}) {
  // Left-handed look rotation: local +z onto forward, local +y towards up.
  Vec3 f = glm::normalize(forward);
  Vec3 r = glm::normalize(glm::cross(up, f));
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::quat_cast(m);
}

[[maybe_unused]] float brightness(Color32 c) { return (c.r + c.g + c.b) / 3.0f; }

class GlSceneTest : public GlFixture {
 protected:
  RenderCamera camera(Texture* target) {
    RenderCamera c;
    c.position = {0, 1.5f, -4};
    c.rotation = lookRotation(Vec3(0, 0.5f, 0) - c.position);
    c.fieldOfView = 50;
    c.nearClip = 0.1f;
    c.farClip = 200;
    c.clearFlags = ClearFlags::SolidColor;
    c.backgroundColor = {0.0f, 0.0f, 1.0f, 1.0f};
    c.target = target;
    return c;
  }
  Image render(const RenderCamera& cam, const std::vector<DrawItem>& items,
               const std::vector<RenderLight>& lights, const RenderEnvironment& env) {
    renderer_->beginFrame(window_->width(), window_->height());
    renderer_->renderView(cam, items, lights, env);
    Image img;
    EXPECT_TRUE(renderer_->readPixels(cam.target, img));
    renderer_->endFrame();
    return img;
  }
  RenderEnvironment darkEnvironment() {
    RenderEnvironment env;
    env.ambient.skyColor = {0.1f, 0.1f, 0.1f, 1};
    env.shadows.enabled = false;
    return env;
  }
};

TEST_F(GlSceneTest, LitBoxInRenderTargetCoversCentreAndLeavesCornersClear) {
  auto target = Texture::createRenderTarget(64, 48);
  auto box = PrimitiveMesh::box();
  Material red(Shader::find("Standard"));
  red.setColor({1, 0, 0, 1});
  red.setFloat("_Glossiness", 0.0f);
  DrawItem item{box.get(), &red, glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 0))};
  RenderLight sun;
  sun.type = LightType::Directional;
  sun.direction = glm::normalize(Vec3(0.3f, -0.5f, 1.0f));
  Image img = render(camera(target.get()), {item}, {sun}, darkEnvironment());
  ASSERT_EQ(img.width, 64);
  ASSERT_EQ(img.height, 48);
  Color32 centre = img.at(32, 24);
  EXPECT_GT(centre.r, 150);
  EXPECT_LT(centre.g, 30);
  EXPECT_LT(centre.b, 30);
  for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 47}, {63, 47}}) {
    EXPECT_EQ(img.at(x, y), (Color32{0, 0, 255, 255})) << x << "," << y;
  }
}

}  // namespace
}  // namespace eng::test
