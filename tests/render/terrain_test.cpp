// Terrain drawing from a height field and an alpha map: the grid mesh matches the heights
// (chunk seams included), bad maps are refused, and with GL the layers show where the alpha
// map puts them and slopes are lit by the sun.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/register_render.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "engine/render/terrain_renderer.h"
#include "engine/render/texture.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

// A ridge along z: height rises with x up to the middle and falls after it.
std::vector<float> ridge(int res) {
  std::vector<float> h(static_cast<size_t>(res) * res);
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x)
      h[static_cast<size_t>(z) * res + x] =
          1.0f - std::abs(x - (res - 1) * 0.5f) / ((res - 1) * 0.5f);
  return h;
}

TEST(TerrainRendererTest, ChunkMeshesFollowTheHeightsAndBadMapsAreRefused) {
  registerRenderTypes();
  Engine engine;
  Scene& s = engine.newScene("T");
  GameObject* o = s.createObject("Terrain");
  auto* t = o->addComponent<TerrainRenderer>();
  t->size = {40, 10, 20};
  t->chunkQuads = 4;
  const int res = 9;  // 8 × 8 cells: 2 × 2 chunks
  ASSERT_TRUE(t->setHeights(res, ridge(res)));
  const auto& chunks = t->chunks();
  ASSERT_EQ(chunks.size(), 4u);
  int vertices = 0;
  for (const auto& c : chunks) {
    vertices += c->vertexCount();
    for (size_t i = 0; i < c->vertices().size(); ++i) {
      Vec3 v = c->vertices()[i];
      // Every vertex sits on the field, and uvs span the whole terrain.
      EXPECT_NEAR(v.y, t->heightAt(v.x, v.z), 1e-4f);
      EXPECT_NEAR(c->uv()[i].x, v.x / 40.0f, 1e-5f);
      EXPECT_NEAR(c->uv()[i].y, v.z / 20.0f, 1e-5f);
      // Normals lean away from the ridge line (x = 20) and never down.
      Vec3 n = c->normals()[i];
      EXPECT_GT(n.y, 0.0f);
      if (v.x < 19.0f) {
        EXPECT_LT(n.x, 0.0f);
      } else if (v.x > 21.0f) {
        EXPECT_GT(n.x, 0.0f);
      }
    }
    // Triangles face up (clockwise seen from above in the left-handed world).
    auto tris = c->triangles();
    for (size_t k = 0; k + 2 < tris.size(); k += 3) {
      Vec3 a = c->vertices()[tris[k]], b = c->vertices()[tris[k + 1]],
           d = c->vertices()[tris[k + 2]];
      EXPECT_GT(glm::cross(b - a, d - a).y, 0.0f);
    }
  }
  EXPECT_EQ(vertices, 4 * 25);  // seams repeat their vertices in both chunks
  EXPECT_NEAR(t->heightAt(20, 5), 10.0f, 1e-4f);
  EXPECT_NEAR(t->heightAt(10, 5), 5.0f, 1e-4f);
  EXPECT_EQ(t->heightAt(-1, 5), 0.0f);

  LogCapture log;
  EXPECT_FALSE(t->setHeights(res, std::vector<float>(10, 0.5f)));
  EXPECT_FALSE(t->setAlphamaps(2, 2, 9, std::vector<float>(36, 0.0f)));
  EXPECT_FALSE(t->setAlphamaps(2, 2, 2, std::vector<float>(7, 0.0f)));
  ASSERT_EQ(log.entries().size(), 3u);
  EXPECT_TRUE(log.containsSubstring("10 heights do not make a 9 × 9 map"));
  EXPECT_TRUE(log.containsSubstring("(at most 8 layers)"));
  EXPECT_NEAR(t->heightAt(20, 5), 10.0f, 1e-4f);  // the old field stays

  // Six layers need two control maps; the weights land in their channels.
  std::vector<float> w(2 * 1 * 6, 0.0f);
  w[0 * 6 + 1] = 1.0f;  // cell (0, 0): layer 1
  w[1 * 6 + 5] = 0.5f;  // cell (1, 0): layer 5 at half weight
  t->layers.resize(6);
  ASSERT_TRUE(t->setAlphamaps(2, 1, 6, w));
  const MaterialParams& p = t->material().params();
  ASSERT_TRUE(p.controlMaps[0] && p.controlMaps[1]);
  EXPECT_EQ(p.controlMaps[0]->pixels32()[0], (Color32{0, 255, 0, 0}));
  EXPECT_EQ(p.controlMaps[1]->pixels32()[1], (Color32{0, 128, 0, 0}));
  EXPECT_EQ(p.layerCount, 6);
  EXPECT_EQ(p.layerST[0], Vec4(40.0f / 15.0f, 20.0f / 15.0f, 0, 0));
}

TEST(TerrainRendererTest, AProviderHandsOverTheDataOfAnotherTerrainOnce) {
  registerRenderTypes();
  Engine engine;
  Scene& s = engine.newScene("T");
  int asked = 0;
  TerrainRenderer::setDataProvider([&](TerrainRenderer& r) {
    ++asked;
    r.size = {10, 2, 10};
    r.setHeights(3, std::vector<float>{0, 0, 0, 0, 1, 0, 0, 0, 0});
  });
  auto* t = s.createObject("Terrain")->addComponent<TerrainRenderer>();
  EXPECT_EQ(t->chunks().size(), 1u);
  EXPECT_EQ(t->chunks().size(), 1u);
  EXPECT_EQ(asked, 1);
  EXPECT_NEAR(t->heightAt(5, 5), 2.0f, 1e-5f);
  TerrainRenderer::setDataProvider(nullptr);
}

class GlTerrainTest : public test::GlFixture {};

TEST_F(GlTerrainTest, LayersShowWhereTheAlphaMapPutsThemAndSlopesTakeTheSun) {
  registerRenderTypes();
  Engine engine;
  RenderModule module(*renderer_, window_.get());
  engine.addModule(&module);
  Scene& s = engine.newScene("T");
  RenderSettings::ambient().skyColor = {0.1f, 0.1f, 0.1f, 1};
  GameObject* camObj = s.createObject("Cam");
  camObj->setTag(Camera::kMainCameraTag);
  Camera* cam = camObj->addComponent<Camera>();
  cam->clearFlags = static_cast<int>(ClearFlags::SolidColor);
  cam->backgroundColor = Color::black;
  cam->farClipPlane = 500;
  camObj->transform().setPosition({20, 60, 20.01f});
  camObj->transform().lookAt({20, 0, 20});
  GameObject* sun = s.createObject("Sun");
  auto* light = sun->addComponent<Light>();
  light->setType(LightType::Directional);
  sun->transform().setEulerAngles({90, 0, 0});  // straight down

  GameObject* o = s.createObject("Terrain");
  auto* t = o->addComponent<TerrainRenderer>();
  t->size = {40, 4, 40};
  const int res = 33;
  ASSERT_TRUE(t->setHeights(res, std::vector<float>(static_cast<size_t>(res) * res, 0.0f)));
  t->layers.resize(2);
  t->layers[0].color = Color::red;
  t->layers[1].color = Color::green;
  // Layer 0 on the low-x half, layer 1 on the high-x half.
  std::vector<float> w(4 * 4 * 2, 0.0f);
  for (int z = 0; z < 4; ++z)
    for (int x = 0; x < 4; ++x) w[(static_cast<size_t>(z) * 4 + x) * 2 + (x < 2 ? 0 : 1)] = 1.0f;
  ASSERT_TRUE(t->setAlphamaps(4, 4, 2, w));

  auto frame = [&] {
    engine.frame(1 / 60.f);
    PixelImage img;
    renderer_->readPixels(nullptr, img);
    return img;
  };
  auto at = [&](const PixelImage& img, Vec3 world) {
    Vec3 sp = cam->worldToScreenPoint(world);
    return img.at(static_cast<int>(sp.x), img.height - 1 - static_cast<int>(sp.y));
  };
  PixelImage flat = frame();
  Color32 low = at(flat, {10, 0, 20}), high = at(flat, {30, 0, 20});
  EXPECT_GT(low.r, 200);
  EXPECT_LT(low.g, 40);
  EXPECT_GT(high.g, 200);
  EXPECT_LT(high.r, 40);

  // A ridge: its flanks turn away from the overhead sun and darken; the crest stays bright.
  ASSERT_TRUE(t->setHeights(res, ridge(res)));
  t->size = {40, 20, 40};
  camObj->transform().setPosition({-10, 30, -10});
  camObj->transform().lookAt({20, 0, 20});
  test::keepPicture(frame(), "terrain_ridge");
  camObj->transform().setPosition({20, 60, 20.01f});
  camObj->transform().lookAt({20, 0, 20});
  PixelImage hill = frame();
  Color32 flank = at(hill, {10, 10, 20});
  EXPECT_LT(flank.r, low.r - 40);
  EXPECT_GT(flank.r, 30);
  engine.removeModule(&module);
}

TEST_F(GlTerrainTest, AuthoredHeightAndControlImagesDrawTexturedLayers) {
  registerRenderTypes();
  Resources::setAssetRoot(std::string(BUS_SOURCE_DIR) + "/assets");
  Engine engine;
  RenderModule module(*renderer_, window_.get());
  engine.addModule(&module);
  Scene& s = engine.newScene("T");
  auto target = Texture::createRenderTarget(480, 270, 24, "TerrainView");
  GameObject* camObj = s.createObject("Cam");
  camObj->setTag(Camera::kMainCameraTag);
  Camera* cam = camObj->addComponent<Camera>();
  cam->setTargetTexture(target);
  cam->farClipPlane = 600;
  camObj->transform().setPosition({50, 32, -28});
  camObj->transform().setEulerAngles({24, 0, 0});
  GameObject* sun = s.createObject("Sun");
  auto* light = sun->addComponent<Light>();
  light->setType(LightType::Directional);
  light->shadows = static_cast<int>(LightShadows::Soft);
  sun->transform().setEulerAngles({40, 60, 0});
  RenderSettings::ambient().skyColor = {0.45f, 0.5f, 0.6f, 1};

  // A hill and a ridge; grass, rock on the heights and a road strip across (data/*.png).
  const std::string data = std::string(BUS_SOURCE_DIR) + "/tests/render/data/";
  auto height = std::make_shared<Texture>(1, 1);
  auto control = std::make_shared<Texture>(1, 1);
  ASSERT_TRUE(height->loadFile(data + "terrain_height.png"));
  ASSERT_TRUE(control->loadFile(data + "terrain_control.png"));
  GameObject* o = s.createObject("Terrain");
  o->setActive(false);
  auto* t = o->addComponent<TerrainRenderer>();
  t->size = {100, 22, 100};
  t->heightmap.set(height);
  t->alphamaps.resize(1);
  t->alphamaps[0].set(control);
  const char* textures[] = {"textures/grass", "textures/gravel", "textures/asphalt"};
  for (const char* name : textures) {
    TerrainLayer l;
    l.texture.set(Resources::load<Texture>(name));
    ASSERT_TRUE(l.texture) << name;
    l.tileSize = {5, 5};
    t->layers.push_back(l);
  }
  o->setActive(true);  // awake reads the images
  ASSERT_EQ(t->heightmapResolution(), 65);
  EXPECT_NEAR(t->heightAt(35, 60), 22.0f * (0.05f + 0.8f), 0.3f);  // the hill top

  engine.frame(1 / 60.f);
  PixelImage img;
  ASSERT_TRUE(renderer_->readPixels(target.get(), img));
  test::keepPicture(img, "terrain_layers");
  auto at = [&](Vec3 world) {
    Vec3 sp = cam->worldToScreenPoint(world);
    return img.at(static_cast<int>(sp.x), img.height - 1 - static_cast<int>(sp.y));
  };
  // The road strip (x ≈ 56 m) is asphalt grey, the lowland beside it grass green.
  const float zRoad = 5.0f;
  Vec3 road(55.5f, t->heightAt(55.5f, zRoad), zRoad), grass(20.0f, t->heightAt(20, zRoad), zRoad);
  Color32 r = at(road), g = at(grass);
  EXPECT_GT(g.g, g.r + 10);
  EXPECT_GT(g.g, g.b + 10);
  EXPECT_LT(std::abs(r.r - r.b), 25);
  engine.removeModule(&module);
}

}  // namespace
}  // namespace eng
