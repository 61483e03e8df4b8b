// The GL backend draws what the frame API describes: read-back pixels of small offscreen
// scenes are compared with what each feature must produce.
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/render/camera_math.h"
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

float brightness(Color32 c) {
  return (c.r + c.g + c.b) / 3.0f;
}
float distance(Color32 a, Color c) {
  Color32 b = Color32::fromColor(c);
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Saves a picture when BUS_RENDER_SCREENSHOTS names a folder, to look at what a test saw.
void keep(const PixelImage& img, const char* name) {
  if (const char* dir = std::getenv("BUS_RENDER_SCREENSHOTS")) {
    img.savePng(std::string(dir) + "/" + name + ".png");
  }
}

// The pixel of a world point in a read-back image (rows from the top).
Color32 pixelAt(const PixelImage& img, const RenderCamera& cam, Vec3 world) {
  Vec3 s = CameraMath::worldToScreen(cam, img.width, img.height, world);
  return img.at(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
}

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
  PixelImage render(const RenderCamera& cam, const std::vector<DrawItem>& items,
                    const std::vector<RenderLight>& lights, const RenderEnvironment& env) {
    renderer_->beginFrame(window_->width(), window_->height());
    renderer_->renderView(cam, items, lights, env);
    PixelImage img;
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
  PixelImage img = render(camera(target.get()), {item}, {sun}, darkEnvironment());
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

// A lit box on a plane under a sun, with a red spot light and fog.
struct TestScene {
  std::shared_ptr<Mesh> plane = PrimitiveMesh::plane(60, 60, 4);
  std::shared_ptr<Mesh> box = PrimitiveMesh::box();
  Material ground{Shader::find("Standard"), "Ground"};
  Material white{Shader::find("Standard"), "Box"};
  std::vector<DrawItem> items;
  std::vector<RenderLight> lights;
  RenderEnvironment env;
  RenderCamera cam;

  explicit TestScene(Texture* target) {
    ground.setColor({0.7f, 0.7f, 0.7f, 1});
    ground.setFloat("_Glossiness", 0.1f);
    white.setColor({0.9f, 0.9f, 0.9f, 1});
    white.setFloat("_Glossiness", 0.1f);
    items.push_back({plane.get(), &ground, Mat4(1.0f)});
    items.push_back({box.get(), &white, glm::translate(Mat4(1.0f), Vec3(0, 0.5f, 0))});
    RenderLight sun;
    sun.type = LightType::Directional;
    sun.direction = glm::normalize(Vec3(1, -1, -0.2f));  // lights the -x face, not the -z face
    sun.castsShadows = true;
    lights.push_back(sun);
    RenderLight spot;
    spot.type = LightType::Spot;
    spot.position = {-1.8f, 3, -2};
    spot.direction = {0, -1, 0};
    spot.color = Color::red;
    spot.intensity = 4;
    spot.range = 8;
    spot.spotAngle = 40;
    lights.push_back(spot);
    env.ambient.skyColor = {0.2f, 0.2f, 0.2f, 1};
    env.fog.enabled = true;
    env.fog.mode = FogMode::ExponentialSquared;
    env.fog.color = {0.6f, 0.65f, 0.7f, 1};
    env.fog.density = 0.035f;
    cam.position = {-3, 2.5f, -5};
    cam.rotation = lookRotation(Vec3(0, 0.5f, 0) - cam.position);
    cam.fieldOfView = 60;
    cam.nearClip = 0.1f;
    cam.farClip = 300;
    cam.target = target;
  }
};

TEST_F(GlSceneTest, SunSpotLightShadowAndFogShowWhereExpected) {
  auto target = Texture::createRenderTarget(320, 240);
  TestScene sc(target.get());
  PixelImage img = render(sc.cam, sc.items, sc.lights, sc.env);
  keep(img, "scene");
  ASSERT_FALSE(img.empty());

  Color32 litFace = pixelAt(img, sc.cam, {-0.5f, 0.5f, 0.1f});
  Color32 darkFace = pixelAt(img, sc.cam, {0.1f, 0.5f, -0.5f});
  EXPECT_GT(brightness(litFace), brightness(darkFace) + 60) << "lit face vs face turned away";

  Color32 spot = pixelAt(img, sc.cam, {-1.8f, 0, -2});
  EXPECT_GT(spot.r, spot.g + 60) << "red spot light on the ground";
  Color32 outsideSpot = pixelAt(img, sc.cam, {-4.5f, 0, 1});
  EXPECT_LT(std::abs(outsideSpot.r - outsideSpot.g), 25) << "ground away from the spot is grey";

  // The box's shadow falls towards +x (and a little -z) on the ground.
  Color32 shadowed = pixelAt(img, sc.cam, {1.0f, 0, 0.0f});
  Color32 sunlit = pixelAt(img, sc.cam, {1.0f, 0, -2.0f});
  EXPECT_LT(brightness(shadowed) + 40, brightness(sunlit)) << "box shadow on the ground";

  // Towards the horizon the ground turns into fog.
  Color32 nearGround = pixelAt(img, sc.cam, {0.5f, 0, -3.5f});
  Color32 farGround = pixelAt(img, sc.cam, {8, 0, 25});
  EXPECT_LT(distance(farGround, sc.env.fog.color), distance(nearGround, sc.env.fog.color));
  EXPECT_LT(distance(farGround, sc.env.fog.color), 40);
}

// The quality's pixel light count and anti-aliasing change the picture: the spot light goes
// when no local light may shade a pixel (the sun stays), and a box edge gets in-between
// colours with several samples per pixel and none without.
TEST_F(GlSceneTest, QualityLightCountAndAntiAliasingAreApplied) {
  auto target = Texture::createRenderTarget(320, 240);
  TestScene sc(target.get());
  sc.env.fog.enabled = false;
  sc.env.shadows.enabled = false;
  const Vec3 inSpot{-1.8f, 0, -2};
  PixelImage all = render(sc.cam, sc.items, sc.lights, sc.env);
  sc.env.quality.pixelLightCount = 0;
  PixelImage sunOnly = render(sc.cam, sc.items, sc.lights, sc.env);
  EXPECT_GT(pixelAt(all, sc.cam, inSpot).r, pixelAt(all, sc.cam, inSpot).g + 60);
  EXPECT_LT(std::abs(pixelAt(sunOnly, sc.cam, inSpot).r - pixelAt(sunOnly, sc.cam, inSpot).g), 25);
  EXPECT_GT(brightness(pixelAt(sunOnly, sc.cam, {-0.5f, 0.5f, 0.1f})), 100)
      << "the sun still lights";

  // In-between colours along the box's outline against the background.
  auto edgeBlends = [](const PixelImage& img) {
    int blended = 0;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x + 1 < img.width; ++x) {
        const Color32 a = img.at(x, y), b = img.at(x + 1, y);
        if (a == b) continue;
        const Color32 c = x + 2 < img.width ? img.at(x + 2, y) : b;
        if (a != c && b != c) ++blended;  // a step of two changes is a softened edge
      }
    }
    return blended;
  };
  sc.items.erase(sc.items.begin());  // the box alone over the flat background
  sc.cam.clearFlags = ClearFlags::SolidColor;
  sc.cam.backgroundColor = Color::black;
  sc.env.quality.pixelLightCount = 8;
  sc.env.ambient.skyColor = Color::white;
  sc.lights.clear();
  sc.env.quality.antiAliasing = 0;
  const int hard = edgeBlends(render(sc.cam, sc.items, sc.lights, sc.env));
  sc.env.quality.antiAliasing = 4;
  const int smooth = edgeBlends(render(sc.cam, sc.items, sc.lights, sc.env));
  EXPECT_GT(smooth, hard + 20) << "anti-aliased edges blend into the background";
}

// One large mesh under a row of lamps (a merged street) shows every lamp's pool, however few
// lights the quality lets shade a pixel: the limit applies where the light falls, not to the
// whole mesh.
TEST_F(GlSceneTest, EveryLampLightsAOneMeshStreetUnderALowLightCount) {
  auto target = Texture::createRenderTarget(320, 120);
  auto street = PrimitiveMesh::plane(100, 10, 20);
  Material ground(Shader::find("Standard"));
  ground.setColor({0.6f, 0.6f, 0.6f, 1});
  ground.setFloat("_Glossiness", 0.0f);
  std::vector<DrawItem> items{{street.get(), &ground, Mat4(1.0f)}};
  std::vector<RenderLight> lamps;
  for (int i = 0; i < 9; ++i) {
    RenderLight l;
    l.position = {-40.0f + 10.0f * i, 1.5f, 0};
    l.range = 4;
    l.intensity = 3;
    lamps.push_back(l);
  }
  RenderCamera cam;
  cam.position = {0, 60, 0};
  cam.rotation = lookRotation({0, -1, 0}, {0, 0, 1});
  cam.orthographic = true;
  cam.orthographicSize = 20;
  cam.nearClip = 1;
  cam.farClip = 100;
  cam.clearFlags = ClearFlags::SolidColor;
  cam.target = target.get();
  RenderEnvironment env = darkEnvironment();
  env.quality.pixelLightCount = 1;
  PixelImage img = render(cam, items, lamps, env);
  keep(img, "street_lamps");
  for (const RenderLight& l : lamps) {
    const float under = brightness(pixelAt(img, cam, {l.position.x, 0, 0}));
    const float between = brightness(pixelAt(img, cam, {l.position.x + 5, 0, 0}));
    EXPECT_GT(under, between + 40) << "lamp at x = " << l.position.x;
  }
}

}  // namespace
}  // namespace eng::test
