// Debug lines and sprites: how long queued lines live (headless), the sprite quad's size and
// flips, and with GL depth-tested against overlay lines and a textured sprite.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/quality_settings.h"
#include "engine/render/register_render.h"
#include "engine/render/render_module.h"
#include "engine/render/sprite_renderer.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

TEST(DebugDrawTest, LinesLiveForTheirFrameOrTheirDurationAndAreCapped) {
  registerRenderTypes();
  auto renderer = createNullRenderer();
  Engine engine;
  RenderModule module(*renderer);
  engine.addModule(&module);
  engine.newScene("T");
  DebugDraw::clear();
  DebugDraw::line({0, 0, 0}, {1, 0, 0}, Color::red);
  DebugDraw::box({0, 0, 0}, {1, 1, 1}, Quat(1, 0, 0, 0), Color::green, 0.5f);
  EXPECT_EQ(DebugDraw::lineCount(), 13u);
  engine.frame(0.1f);
  EXPECT_EQ(DebugDraw::lineCount(), 12u);  // the box stays for half a second
  engine.runFor(0.5f, 0.1f);
  EXPECT_EQ(DebugDraw::lineCount(), 0u);
  DebugDraw::setEnabled(false);
  DebugDraw::line({0, 0, 0}, {1, 0, 0});
  EXPECT_EQ(DebugDraw::lineCount(), 0u);
  DebugDraw::setEnabled(true);
  engine.removeModule(&module);

  // Without a renderer nothing draws or ends frames: the queue stops growing at its limit.
  LogCapture log;
  for (size_t i = 0; i < DebugDraw::kMaxLines + 10; ++i) DebugDraw::ray({0, 0, 0}, {0, 1, 0});
  EXPECT_LE(DebugDraw::lineCount(), DebugDraw::kMaxLines);
  EXPECT_EQ(log.entries().size(), 1u);
  DebugDraw::clear();
}

TEST(SpriteRendererTest, QuadSizeFollowsPixelsPerUnitPivotAndFlips) {
  registerRenderTypes();
  Engine engine;
  Scene& s = engine.newScene("T");
  auto* sr = s.createObject("Sign")->addComponent<SpriteRenderer>();
  EXPECT_EQ(sr->size(), Vec2(0.0f));
  sr->setSprite(std::make_shared<Texture>(200, 100));
  sr->pixelsPerUnit = 50;
  sr->pivot = {0, 0};
  EXPECT_EQ(sr->size(), Vec2(4, 2));
  const Mesh& m = sr->mesh();
  EXPECT_EQ(m.bounds().min(), Vec3(0, 0, 0));
  EXPECT_EQ(m.bounds().max(), Vec3(4, 2, 0));
  EXPECT_EQ(m.uv()[0], Vec2(0, 0));
  sr->flipX = true;
  EXPECT_EQ(sr->mesh().uv()[0], Vec2(1, 0));
  sr->pivot = {0.5f, 0.5f};
  EXPECT_EQ(sr->mesh().bounds().center, Vec3(0.0f));
}

class GlOverlayTest : public test::GlFixture {};

TEST_F(GlOverlayTest, OverlayLinesShowThroughGeometryAndSpritesShowTheirTexture) {
  registerRenderTypes();
  // Colours are compared exactly at one-pixel lines: no anti-aliasing to soften them.
  const int antiAliasing = QualitySettings::current().antiAliasing;
  QualitySettings::current().antiAliasing = 0;
  Engine engine;
  RenderModule module(*renderer_, window_.get());
  engine.addModule(&module);
  Scene& s = engine.newScene("T");
  GameObject* camObj = s.createObject("Cam");
  camObj->setTag(Camera::kMainCameraTag);
  Camera* cam = camObj->addComponent<Camera>();
  cam->clearFlags = static_cast<int>(ClearFlags::SolidColor);
  cam->backgroundColor = Color::black;
  camObj->transform().setPosition({0, 0, -5});
  // A wall at z = 0 between the camera and two lines at z = 1.
  GameObject* wall = s.createObject("Wall");
  wall->addComponent<MeshFilter>()->setSharedMesh(PrimitiveMesh::box({4, 4, 0.1f}));
  auto mat = std::make_shared<Material>(Shader::find("Unlit/Color"));
  mat->setColor({0.2f, 0.2f, 0.2f, 1});
  wall->addComponent<MeshRenderer>()->setSharedMaterial(mat);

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
  DebugDraw::line({-1, 0.5f, 1}, {1, 0.5f, 1}, Color::red, 0, true);       // hidden
  DebugDraw::line({-1, -0.5f, 1}, {1, -0.5f, 1}, Color::green, 0, false);  // overlay
  PixelImage img = frame();
  test::keepPicture(img, "debug_lines");
  EXPECT_EQ(at(img, {0, 0.5f, 0}), (Color32{51, 51, 51, 255}));
  EXPECT_EQ(at(img, {0, -0.5f, 1}), (Color32{0, 255, 0, 255}));
  // In front of the wall the depth-tested line shows; lines are gone the frame after.
  DebugDraw::line({-1, 0.5f, -1}, {1, 0.5f, -1}, Color::red);
  img = frame();
  EXPECT_EQ(at(img, {0, 0.5f, -1}), (Color32{255, 0, 0, 255}));
  img = frame();
  EXPECT_EQ(at(img, {0, 0.5f, -1}), (Color32{51, 51, 51, 255}));

  // A sprite in front of the wall: a 2 × 2 texture, left half blue, right half yellow.
  auto tex = std::make_shared<Texture>(2, 2, "Split");
  tex->setFilterMode(FilterMode::Point);
  for (int y = 0; y < 2; ++y) {
    tex->setPixel(0, y, Color::blue);
    tex->setPixel(1, y, Color::yellow);
  }
  tex->apply();
  GameObject* sign = s.createObject("Sign");
  sign->transform().setPosition({0, 0, -1});
  auto* sr = sign->addComponent<SpriteRenderer>();
  sr->setSprite(tex);
  sr->pixelsPerUnit = 1;  // 2 m square
  img = frame();
  test::keepPicture(img, "sprite");
  EXPECT_EQ(at(img, {-0.5f, 0, -1}), (Color32{0, 0, 255, 255}));
  EXPECT_EQ(at(img, {0.5f, 0, -1}), (Color32{255, 255, 0, 255}));
  sr->flipX = true;
  img = frame();
  EXPECT_EQ(at(img, {-0.5f, 0, -1}), (Color32{255, 255, 0, 255}));
  sr->setEnabled(false);
  img = frame();
  EXPECT_EQ(at(img, {-0.5f, 0, -1}), (Color32{51, 51, 51, 255}));
  engine.removeModule(&module);
  QualitySettings::current().antiAliasing = antiAliasing;
}

}  // namespace
}  // namespace eng
