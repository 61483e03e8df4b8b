// 3D text: glyph quads scaled by character size and placed by the anchor, rebuilt when the
// text changes; and with GL the text drawn in the world.
#include "engine/ui/text_mesh.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/register_render.h"
#include "engine/render/render_module.h"
#include "engine/ui/register_ui.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

TEST(TextMeshTest, GlyphQuadsScaleWithCharacterSizeAndSitByTheAnchor) {
  registerUiTypes();
  Engine engine;
  Scene& s = engine.newScene("T");
  auto* tm = s.createObject("Multa1")->addComponent<TextMesh>();
  if (!Font::defaultFont()) GTEST_SKIP() << "DejaVu Sans is not installed";
  tm->text = "80 km/h";
  tm->fontSize = 40;
  tm->characterSize = 0.25f;  // an em of 1 m
  tm->anchor = static_cast<int>(TextAnchor::MiddleCenter);
  const Bounds b = tm->mesh().bounds();
  EXPECT_EQ(tm->mesh().vertexCount(), 6 * 4);  // the space has no quad
  EXPECT_NEAR(b.center.x, 0.0f, 0.1f);
  EXPECT_NEAR(b.center.y, 0.0f, 0.25f);
  EXPECT_GT(b.size().y, 0.6f);  // digits and "h" are most of an em tall
  EXPECT_LT(b.size().y, 1.3f);
  const float width = b.size().x;

  tm->characterSize = 0.5f;
  EXPECT_NEAR(tm->mesh().bounds().size().x, width * 2.0f, 1e-3f);
  tm->anchor = static_cast<int>(TextAnchor::UpperLeft);
  EXPECT_NEAR(tm->mesh().bounds().min().x, 0.0f, 0.15f);  // the first glyph's side bearing
  EXPECT_LT(tm->mesh().bounds().max().y, 0.01f);          // everything hangs below the origin
  tm->text = "8";
  EXPECT_EQ(tm->mesh().vertexCount(), 4);
  tm->text = "";
  EXPECT_EQ(tm->mesh().vertexCount(), 0);
}

class GlTextMeshTest : public test::GlFixture {};

TEST_F(GlTextMeshTest, TextShowsInTheWorldInItsColour) {
  registerRenderTypes();
  registerUiTypes();
  Engine engine;
  RenderModule module(*renderer_, window_.get());
  engine.addModule(&module);
  Scene& s = engine.newScene("T");
  GameObject* camObj = s.createObject("Cam");
  Camera* cam = camObj->addComponent<Camera>();
  cam->clearFlags = static_cast<int>(ClearFlags::SolidColor);
  cam->backgroundColor = Color::black;
  camObj->transform().setPosition({0, 0, -3});
  auto* tm = s.createObject("Multa2")->addComponent<TextMesh>();
  tm->text = "88";
  tm->fontSize = 64;
  tm->characterSize = 0.2f;
  tm->color = Color::yellow;
  engine.frame(1 / 60.f);
  PixelImage img;
  renderer_->readPixels(nullptr, img);
  test::keepPicture(img, "text_mesh");
  int yellow = 0, left = 0;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      Color32 p = img.at(x, y);
      if (p.r > 200 && p.g > 200 && p.b < 60) {
        ++yellow;
        left += x < img.width / 2 ? 1 : 0;
      }
    }
  EXPECT_GT(yellow, 100);
  EXPECT_NEAR(static_cast<float>(left) / yellow, 0.5f, 0.15f);  // two digits about the centre
  engine.removeModule(&module);
}

}  // namespace
}  // namespace eng
