// Render textures as assets: declared in a scene file or in a ".rendertexture" file, shared by
// the camera that draws into them and the interface image and material that show them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/register_render.h"
#include "engine/render/render_assets.h"
#include "engine/render/render_module.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/register_ui.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// An asset root of its own with one render texture file.
class RenderTextureAssetsGlTest : public test::GlFixture {
 protected:
  // Runs before each test. The asset root and resource cache it changes are reached through static
  // calls, not held by the fixture, so TearDown has to put them back.
  void SetUp() override {
    registerRenderTypes();
    registerUiTypes();
    // Must be read before setAssetRoot below replaces it, since TearDown restores this value.
    savedRoot = Resources::assetRoot();
    // The process id in the folder name keeps test processes running at the same time from writing
    // into, or deleting, each other's files.
    root = fs::temp_directory_path() / ("render_texture_assets_" + std::to_string(getpid()));
    fs::create_directories(root / "textures");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a test can load it.
    std::ofstream(root / "textures" / "mirror.rendertexture")
        << R"({"width": 64, "height": 32, "depth": 16, "filter": "point"})";
    Resources::setAssetRoot(root.string());
    // Drops whatever earlier tests loaded, so that the same paths resolve against the new root.
    Resources::clearCache();
  }
  void TearDown() override {
    Resources::clearCache();
    Resources::setAssetRoot(savedRoot);
    fs::remove_all(root);
  }
  std::string savedRoot;
  fs::path root;
};

// The minimap camera hangs at y = 20 and is pitched 90 degrees to look straight down. Its
// cullingMask 256 is 1 << 8, so it draws layer 8 alone. Each texture is named twice, once by a
// camera's targetTexture and once by an image's sprite. The minimap is declared in the scene
// itself, while the mirror comes from the file SetUp wrote.
constexpr const char* kMinimapScene = R"({
  "renderTextures": {"RenderTextures/Minimap": {"width": 32, "height": 32, "depth": 24}},
  "objects": [
    {"name": "MinimapCam", "position": [0, 20, 0], "rotation": [90, 0, 0],
     "components": [{"type": "Camera", "orthographic": true, "cullingMask": 256, "depth": -1,
                     "clearFlags": 1, "backgroundColor": [0, 0, 1, 1],
                     "targetTexture": "RenderTextures/Minimap"}]},
    {"name": "MirrorCam", "components": [{"type": "Camera",
                     "targetTexture": "textures/mirror.rendertexture"}]},
    {"name": "Map", "components": [{"type": "Image", "sprite": "RenderTextures/Minimap"}]},
    {"name": "Mirror", "components": [{"type": "Image",
                     "sprite": "textures/mirror.rendertexture"}]}]})";

TEST_F(RenderTextureAssetsGlTest, CamerasImagesAndMaterialsShareTheDeclaredTextures) {
  Engine engine;
  Scene& scene = engine.newScene("Town");
  // Created before the load so that the message below can quote the first logged problem if the
  // error count is not 0.
  LogCapture log;
  SceneLoadResult r = SceneLoader::loadString(scene, kMinimapScene, "town.json");
  EXPECT_EQ(r.errorCount, 0) << (log.entries().empty() ? "" : log.entries()[0].message);

  Texture* minimap = scene.findByPath("MinimapCam")->getComponent<Camera>()->target();
  ASSERT_NE(minimap, nullptr);
  EXPECT_TRUE(minimap->isRenderTarget());
  EXPECT_EQ(minimap->width(), 32);
  EXPECT_EQ(minimap->depthBits(), 24);
  // Compares pointers: an equal copy would not do, because the image would then show a texture
  // that no camera draws into.
  EXPECT_EQ(scene.findByPath("Map")->getComponent<Image>()->sprite.get(), minimap);

  Texture* mirror = scene.findByPath("MirrorCam")->getComponent<Camera>()->target();
  ASSERT_NE(mirror, nullptr);
  // The extra parentheses are needed because the preprocessor would otherwise split the macro's
  // arguments at the commas inside the braces.
  EXPECT_EQ((std::pair{mirror->width(), mirror->height()}), (std::pair{64, 32}));
  EXPECT_EQ(mirror->depthBits(), 16);
  EXPECT_EQ(mirror->filterMode(), FilterMode::Point);
  EXPECT_EQ(scene.findByPath("Mirror")->getComponent<Image>()->sprite.get(), mirror);
  std::string error;
  // A third user of the mirror file, after the camera and the image; it too must end up with the
  // same object.
  auto glass = RenderAssets::materialFromJson(
      R"({"shader": "Unlit/Texture", "mainTexture": "textures/mirror.rendertexture"})", "Glass",
      error);
  ASSERT_TRUE(glass) << error;
  EXPECT_EQ(glass->params().mainTexture.get(), mirror);

  // The scene loaded again keeps the texture its users already hold.
  Scene& again = engine.newScene("Town");
  SceneLoader::loadString(again, kMinimapScene, "town.json");
  EXPECT_EQ(again.findByPath("MinimapCam")->getComponent<Camera>()->target(), minimap);
}

TEST_F(RenderTextureAssetsGlTest, TheCameraDrawsIntoTheTextureTheSceneDeclared) {
  Engine engine;
  RenderModule module(*renderer_, window_.get());
  engine.addModule(&module);
  Scene& scene = engine.newScene("Town");
  SceneLoader::loadString(scene, kMinimapScene, "town.json");
  GameObject* marker = scene.createObject("Marker");
  // Layer 8 matches the camera's cullingMask of 256; on a layer outside the mask the marker would
  // not appear in the minimap.
  marker->setLayer(8);
  marker->addComponent<MeshFilter>()->setSharedMesh(PrimitiveMesh::box({4, 1, 4}));
  // An unlit material gives a colour that can be compared exactly, with no light in the scene.
  auto orange = std::make_shared<Material>(Shader::find("Unlit/Color"));
  orange->setColor({1, 0.5f, 0, 1});
  marker->addComponent<MeshRenderer>()->setSharedMaterial(orange);
  engine.frame(1 / 60.0f);
  Texture* minimap = scene.findByPath("MinimapCam")->getComponent<Camera>()->target();
  PixelImage pixels;
  ASSERT_TRUE(renderer_->readPixels(minimap, pixels));
  // The marker sits at the origin, right below the camera, so it covers the centre of the 32 x 32
  // texture. Green 0.5 becomes 0.5 * 255 = 127.5, stored as 128.
  EXPECT_EQ(pixels.at(16, 16), (Color32{255, 128, 0, 255}));
  EXPECT_EQ(pixels.at(1, 1), (Color32{0, 0, 255, 255})) << "the declared background";
  // The engine was given a pointer to the module, and the module, declared later, is destroyed
  // first, so it is taken out before both go out of scope.
  engine.removeModule(&module);
}

TEST_F(RenderTextureAssetsGlTest, BadDeclarationsAreReportedAndLoadNothing) {
  struct Case {
    const char* declaration;
    const char* error;
  };
  // Each object spoils one thing and keeps the rest valid, so the message can only be about that:
  // 32.5 lies within the range but is not whole, and 100000 is whole but above 8192. The last case
  // is valid JSON of the wrong kind, an array instead of an object.
  const Case cases[] = {
      {R"({"width": 0, "height": 32})", "\"width\" must be a whole number of pixels, 1 ... 8192"},
      {R"({"width": 32, "height": 100000})",
       "\"height\" must be a whole number of pixels, 1 ... 8192"},
      {R"({"width": 32.5, "height": 32})",
       "\"width\" must be a whole number of pixels, 1 ... 8192"},
      {R"({"width": 32, "height": 32, "depth": 8})",
       "\"depth\" must be 0 (no depth buffer), 16, 24 or 32 bits"},
      {R"({"width": 32, "height": 32, "filter": "cubic"})",
       "\"filter\" must be \"point\" or \"bilinear\""},
      {R"({"width": 32, "height": 32, "size": 2})", "unknown render texture field \"size\""},
      {R"([32, 32])",
       "a render texture is a JSON object {\"width\": ..., \"height\": ..., \"depth\": ...}"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so a message left by the previous one cannot satisfy the
    // comparison.
    std::string error;
    EXPECT_EQ(RenderAssets::renderTextureFromJson(c.declaration, "T", error), nullptr);
    EXPECT_EQ(error, c.error) << c.declaration;
  }
  // In a scene file: one message naming the file and the entry; the objects still load.
  Engine engine;
  Scene& scene = engine.newScene("Town");
  LogCapture log;
  // The image names no sprite, so the one expected error comes from the declaration alone and not
  // from a reference to the texture that failed.
  SceneLoadResult r = SceneLoader::loadString(
      scene, R"({"renderTextures": {"RenderTextures/Bad": {"width": 0, "height": 8}},
                 "objects": [{"name": "Map", "components": [{"type": "Image"}]}]})",
      "bad.json");
  EXPECT_EQ(r.errorCount, 1);
  EXPECT_TRUE(log.contains(
      "Scene file \"bad.json\": field \"renderTextures.RenderTextures/Bad\": \"width\" must be a "
      "whole number of pixels, 1 ... 8192"));
  EXPECT_NE(scene.findByPath("Map"), nullptr);
  // The rejected entry must not be registered under its name either, or a later lookup would find
  // it.
  EXPECT_EQ(Resources::find(Texture::kAssetKind, "RenderTextures/Bad"), nullptr);
  // A lone brace is unfinished JSON, so this load fails in parsing; the next path was never
  // written, so that one fails for want of a file. Both must return null.
  std::ofstream(root / "textures" / "broken.rendertexture") << "{";
  EXPECT_EQ(Resources::load<Texture>("textures/broken.rendertexture"), nullptr);
  EXPECT_EQ(Resources::load<Texture>("textures/missing.rendertexture"), nullptr);
}

}  // namespace
}  // namespace eng
