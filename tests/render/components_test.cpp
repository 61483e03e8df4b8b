// Render components in a running engine: main camera lookup, own versus shared meshes and
// materials, visibility callbacks, and (with GL) a frame drawn through the module with a
// dynamic mesh that changes and restores, and a render texture shown on the screen.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/register_render.h"
#include "engine/render/render_module.h"
#include "engine/render/render_settings.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

// Logs the callbacks in order, true for visible and false for invisible, so a test can compare the
// whole sequence and catch repeats as well as omissions. Tests that use it register the type with
// ComponentRegistry first.
class VisibilityProbe : public Component {
  ENG_COMPONENT(VisibilityProbe, Component)
 public:
  std::vector<bool> events;
  void onBecameVisible() override { events.push_back(true); }
  void onBecameInvisible() override { events.push_back(false); }
};

// Goes through the shared setters, so boxes built from the same pointers refer to the same mesh
// and material until one of them asks for its own copy.
GameObject* addBox(Scene& s, const char* name, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> mat, Vec3 pos) {
  GameObject* o = s.createObject(name);
  o->transform().setPosition(pos);
  o->addComponent<MeshFilter>()->setSharedMesh(std::move(mesh));
  o->addComponent<MeshRenderer>()->setSharedMaterial(std::move(mat));
  return o;
}

// Without a tag the camera still renders and is listed, but Camera::main() does not consider it.
GameObject* addCamera(Scene& s, const char* name, Vec3 pos, const char* tag = nullptr) {
  GameObject* o = s.createObject(name);
  if (tag) o->setTag(tag);
  o->transform().setPosition(pos);
  o->addComponent<Camera>();
  return o;
}

TEST(RenderComponentsTest, MainCameraIsTheEnabledTaggedOneWithLowestDepth) {
  registerRenderTypes();
  Engine engine;
  Scene& s = engine.newScene("T");
  addCamera(s, "Minimap", {0, 50, 0});
  GameObject* a = addCamera(s, "Chase", {0, 2, -5}, Camera::kMainCameraTag);
  GameObject* b = addCamera(s, "Interior", {0, 1, 0}, Camera::kMainCameraTag);
  // Raises Chase above Interior, which keeps its default depth, so Interior becomes the main
  // camera although it was created later.
  a->getComponent<Camera>()->depth = 1;
  EXPECT_EQ(Camera::main(), b->getComponent<Camera>());
  // The two tagged cameras drop out in different ways: this one through its inactive object, the
  // next through its disabled component.
  b->setActive(false);
  EXPECT_EQ(Camera::main(), a->getComponent<Camera>());
  a->getComponent<Camera>()->setEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // The one left is the untagged Minimap: enabled and listed, yet not a main camera.
  EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST(RenderComponentsTest, OwnMeshAndMaterialCopiesDoNotLeakToOtherHolders) {
  registerRenderTypes();
  Engine engine;
  Scene& s = engine.newScene("T");
  auto mesh = PrimitiveMesh::box();
  auto paint = std::make_shared<Material>(Shader::standard(), "Paint");
  GameObject* bus1 = addBox(s, "Bus1", mesh, paint, {0, 0, 0});
  GameObject* bus2 = addBox(s, "Bus2", mesh, paint, {3, 0, 0});

  // Denting bus 1's own mesh leaves the shared asset and bus 2 alone.
  Mesh* own = bus1->getComponent<MeshFilter>()->mesh();
  // mesh() gives the filter a copy of its own, whereas drawnMesh() further down reports what is
  // drawn without making one.
  ASSERT_NE(own, mesh.get());
  std::vector<Vec3> v(own->vertices().begin(), own->vertices().end());
  v[0] += Vec3(0, -0.3f, 0);
  own->setVertices(v);
  // Undoing the dent on the copy's vertex must give the asset's vertex, which shows that the asset
  // was not written to.
  EXPECT_EQ(mesh->vertices()[0], v[0] - Vec3(0, -0.3f, 0));
  EXPECT_EQ(bus2->getComponent<MeshFilter>()->drawnMesh(), mesh.get());
  EXPECT_EQ(bus1->getComponent<MeshFilter>()->drawnMesh(), own);

  // A renderer's own material (a sign texture on one bus) does not reach the other bus ...
  bus1->getComponent<MeshRenderer>()->material()->setColor(Color::red);
  // material() detached a copy for bus 1, so the red went there and not into the shared paint.
  EXPECT_EQ(paint->color(), Color::white);
  EXPECT_EQ(bus2->getComponent<MeshRenderer>()->drawnMaterial(0)->color(), Color::white);
  // ... while changing the shared asset (a paint job) reaches every user of it.
  paint->setColor(Color::blue);
  EXPECT_EQ(bus2->getComponent<MeshRenderer>()->drawnMaterial(0)->color(), Color::blue);
  // Bus 1 keeps its red: once detached, its copy no longer follows changes to the shared asset.
  EXPECT_EQ(bus1->getComponent<MeshRenderer>()->drawnMaterial(0)->color(), Color::red);
}

TEST(RenderComponentsTest, VisibilityCallbacksFollowTheCamerasHeadless) {
  registerRenderTypes();
  ComponentRegistry::add<VisibilityProbe>();
  auto renderer = createNullRenderer();
  Engine engine;
  // The module is destroyed before the engine, because locals go in reverse order. That is why the
  // test ends with removeModule(), so the engine is not left with a pointer to a dead module.
  RenderModule module(*renderer);
  engine.addModule(&module);
  Scene& s = engine.newScene("T");
  // The camera looks along +z from z = -10, so a box at the origin is 10 units ahead and one at z
  // = -50 lies behind it.
  addCamera(s, "Cam", {0, 0, -10}, Camera::kMainCameraTag);
  GameObject* box =
      addBox(s, "Shaft", PrimitiveMesh::box(), std::make_shared<Material>(), {0, 0, 0});
  auto* probe = box->addComponent<VisibilityProbe>();
  engine.frame(1 / 60.f);
  EXPECT_EQ(probe->events, (std::vector<bool>{true}));
  engine.frame(1 / 60.f);
  EXPECT_EQ(probe->events.size(), 1u);        // no repeat while it stays visible
  box->transform().setPosition({0, 0, -50});  // behind the camera
  engine.frame(1 / 60.f);
  EXPECT_EQ(probe->events, (std::vector<bool>{true, false}));
  box->transform().setPosition({0, 0, 0});
  engine.frame(1 / 60.f);
  box->getComponent<MeshRenderer>()->setEnabled(false);
  // No frame runs between disabling the renderer and this check: setEnabled(false) itself has to
  // send the last "invisible".
  EXPECT_EQ(probe->events, (std::vector<bool>{true, false, true, false}));
  // Headless frames decide visibility without drawing: nothing reaches the null renderer.
  EXPECT_EQ(renderer->stats().views, 0);
  EXPECT_EQ(renderer->stats().itemsSubmitted, 0);
  engine.removeModule(&module);
}

TEST(RenderComponentsTest, HeadlessVisibilityWithoutListenersIsAnsweredWhenAsked) {
  registerRenderTypes();
  ComponentRegistry::add<VisibilityProbe>();
  auto renderer = createNullRenderer();
  Engine engine;
  RenderModule module(*renderer);
  engine.addModule(&module);
  Scene& s = engine.newScene("T");
  addCamera(s, "Cam", {0, 0, -10}, Camera::kMainCameraTag);
  GameObject* box =
      addBox(s, "Sign", PrimitiveMesh::box(), std::make_shared<Material>(), {0, 0, 0});
  auto* mr = box->getComponent<MeshRenderer>();
  // A renderer that has not been through a frame counts as not visible.
  EXPECT_FALSE(mr->isVisible());  // no frame rendered yet
  engine.frame(1 / 60.f);
  EXPECT_TRUE(mr->isVisible());
  box->transform().setPosition({0, 0, -50});  // behind the camera
  engine.frame(1 / 60.f);
  // No component listens at this point, so the answer has to follow the box without any callback
  // to drive it.
  EXPECT_FALSE(mr->isVisible());
  box->transform().setPosition({0, 0, 0});
  engine.frame(1 / 60.f);
  // A listener that arrives on a renderer already in view hears nothing until it leaves,
  // as in a drawn run where the renderer's visibility was kept all along.
  auto* probe = box->addComponent<VisibilityProbe>();
  engine.frame(1 / 60.f);
  EXPECT_TRUE(probe->events.empty());
  box->transform().setPosition({0, 0, -50});
  engine.frame(1 / 60.f);
  // The first event is a false with no true before it, since the box was already in view when the
  // probe was added.
  EXPECT_EQ(probe->events, (std::vector<bool>{false}));
  engine.removeModule(&module);
}

TEST(RenderComponentsTest, SceneFilePrimitivesShareAMeshPerShapeAndSize) {
  registerRenderTypes();
  Engine engine;
  Scene& s = engine.newScene("T");
  // Must exist before the load, which is when the message about the unknown shape is logged.
  LogCapture log;
  SceneLoader::loadString(s, R"({"objects": [
    {"name": "A", "components": [{"type": "MeshFilter", "primitive": "box", "size": [2, 1, 4]}]},
    {"name": "B", "components": [{"type": "MeshFilter", "primitive": "box", "size": [2, 1, 4]}]},
    {"name": "C", "components": [{"type": "MeshFilter", "primitive": "cylinder", "size": [1, 3, 1]}]},
    {"name": "D", "components": [{"type": "MeshFilter", "primitive": "pyramid"}]}]})",
                          "p.json");
  // Uses drawnMesh() because mesh() would give each filter its own copy, and the pointers of A and
  // B could then not be equal.
  auto mesh = [&](const char* n) {
    return s.findByPath(n)->getComponent<MeshFilter>()->drawnMesh();
  };
  ASSERT_NE(mesh("A"), nullptr);
  EXPECT_EQ(mesh("A"), mesh("B"));
  EXPECT_EQ(mesh("A")->bounds().size(), Vec3(2, 1, 4));
  EXPECT_NEAR(mesh("C")->bounds().size().y, 3.0f, 1e-4f);
  // An unknown shape does not stop the load: D still has its MeshFilter, just with no mesh to
  // draw.
  EXPECT_EQ(mesh("D"), nullptr);
  EXPECT_TRUE(log.containsSubstring("unknown primitive \"pyramid\""));
}

class RenderModuleGlTest : public test::GlFixture {};

TEST_F(RenderModuleGlTest, DynamicMeshChangeShowsNextFrameAndRestoresExactly) {
  registerRenderTypes();
  Engine engine;
  RenderModule module(*renderer_, window_.get());
  engine.addModule(&module);
  Scene& s = engine.newScene("T");
  GameObject* cam = addCamera(s, "Cam", {0, 0, -3}, Camera::kMainCameraTag);
  // A solid black background and an unlit material give exact colours, so pixels can be compared
  // without a tolerance.
  cam->getComponent<Camera>()->clearFlags = static_cast<int>(ClearFlags::SolidColor);
  cam->getComponent<Camera>()->backgroundColor = Color::black;
  GameObject* sun = s.createObject("Sun");
  sun->addComponent<Light>()->setType(LightType::Directional);
  auto mat = std::make_shared<Material>(Shader::find("Unlit/Color"));
  mat->setColor(Color::green);
  GameObject* body = addBox(s, "Body", PrimitiveMesh::quad(1, 1), mat, {0, 0, 0});

  auto frame = [&] {
    engine.frame(1 / 60.f);
    // Read the frame the module just drew; the offscreen surface keeps the last frame.
    PixelImage img;
    renderer_->readPixels(nullptr, img);
    return img;
  };
  auto shot = [&] { return frame(); };
  const std::string file = testing::TempDir() + "/module_shot.png";
  // The request is served by the next frame, so it has to come before shot().
  module.requestScreenshot(file);
  PixelImage before = shot();
  EXPECT_EQ(module.lastScreenshot(), file);
  PixelImage fromFile;
  ASSERT_TRUE(fromFile.loadFile(file));
  // PNG is lossless, so the file must match the pixels read back from the same frame exactly.
  EXPECT_EQ(fromFile.pixels, before.pixels);
  const int w = before.width, h = before.height;
  ASSERT_GT(w, 0);
  // A point a quarter of the width right of centre is off the 1 m quad at 3 m.
  const int px = w / 2 + w / 4, py = h / 2;
  ASSERT_EQ(before.at(w / 2, py), (Color32{0, 255, 0, 255}));
  // Shows that the probe point is background at first; only then does green there after the
  // stretch prove that the change arrived.
  ASSERT_EQ(before.at(px, py), (Color32{0, 0, 0, 255}));

  Mesh* own = body->getComponent<MeshFilter>()->mesh();
  own->markDynamic();
  // Copied before any edit, so the restore below can put back bit-identical positions.
  std::vector<Vec3> original(own->vertices().begin(), own->vertices().end());
  std::vector<Vec3> stretched = original;
  for (Vec3& p : stretched)
    if (p.x > 0) p.x = 2.0f;  // pull the right edge out
  own->setVertices(stretched);
  PixelImage moved = shot();
  EXPECT_EQ(moved.at(px, py), (Color32{0, 255, 0, 255}));

  own->setVertices(original);
  PixelImage restored = shot();
  // Compares the whole picture and not just the two probe points, so one leftover vertex from the
  // stretched shape would show.
  EXPECT_EQ(restored.pixels, before.pixels);
  engine.removeModule(&module);
}

TEST_F(RenderModuleGlTest, SecondCameraRendersIntoATextureShownOnScreen) {
  registerRenderTypes();
  Engine engine;
  RenderModule module(*renderer_, window_.get());
  engine.addModule(&module);
  Scene& s = engine.newScene("T");
  auto rt = Texture::createRenderTarget(32, 32, 24, "Minimap");
  auto mat = std::make_shared<Material>(Shader::find("Unlit/Color"));
  // 0.5 becomes 128 in the 8-bit results below, as 0.5 * 255 = 127.5 rounds up.
  mat->setColor({1, 0.5f, 0, 1});
  GameObject* marker = addBox(s, "Marker", PrimitiveMesh::box({4, 1, 4}), mat, {0, 0, 0});
  marker->setLayer(8);
  GameObject* main = addCamera(s, "Main", {0, 0, -10}, Camera::kMainCameraTag);
  // Layer 8 is bit 1 << 8 = 256. The main camera sees everything but that bit, and the minimap
  // camera sees nothing else, so the marker can appear in one picture only.
  main->getComponent<Camera>()->cullingMask = ~(1 << 8);  // the main view skips the marker
  main->getComponent<Camera>()->clearFlags = static_cast<int>(ClearFlags::SolidColor);
  main->getComponent<Camera>()->backgroundColor = Color::black;
  GameObject* mini = addCamera(s, "MinimapCam", {0, 20, 0});
  // Turning 90 degrees about x points the camera from y = 20 straight down at the marker.
  mini->transform().setEulerAngles({90, 0, 0});  // looking down
  Camera* mc = mini->getComponent<Camera>();
  mc->cullingMask = 1 << 8;
  mc->orthographic = true;
  mc->depth = -1;
  mc->clearFlags = static_cast<int>(ClearFlags::SolidColor);
  mc->backgroundColor = Color::blue;
  mc->setTargetTexture(rt);

  engine.frame(1 / 60.f);
  PixelImage minimap;
  ASSERT_TRUE(renderer_->readPixels(rt.get(), minimap));
  EXPECT_EQ(minimap.at(16, 16), (Color32{255, 128, 0, 255}));
  PixelImage screen;
  renderer_->readPixels(nullptr, screen);
  // The marker stands right in front of the main camera, so black at the centre shows that the
  // culling mask worked.
  EXPECT_EQ(screen.at(screen.width / 2, screen.height / 2), (Color32{0, 0, 0, 255}));

  // The interface draws the render texture as an image in the top-left corner.
  renderer_->beginFrame(window_->width(), window_->height());
  // This frame is put together by hand instead of by engine.frame(), so that the 2D batch can be
  // drawn after the cameras and before endFrame().
  module.renderCamera(*main->getComponent<Camera>());
  // Fills the render texture before the batch below samples it.
  mini->getComponent<Camera>()->render();
  Batch2D b;
  b.setTexture(rt.get());
  // The white tint leaves the texture's colours unchanged, and the full 0 to 1 range maps its 32
  // texels onto 40 pixels.
  b.addQuad(Rect{0, 0, 40, 40}, Rect{0, 0, 1, 1}, Color32{255, 255, 255, 255});
  renderer_->drawBatch2D(b, nullptr);
  // Read before endFrame(), while the frame with the batch is still current.
  renderer_->readPixels(nullptr, screen);
  // Pixel 20 of 40 falls on texel 20 * 32 / 40 = 16, the marker pixel checked earlier; pixel 2
  // falls on 1.6, near the texture's edge.
  EXPECT_EQ(screen.at(20, 20), (Color32{255, 128, 0, 255}));
  EXPECT_EQ(screen.at(2, 2), (Color32{0, 0, 255, 255}));  // the minimap's background corner
  renderer_->endFrame();
  engine.removeModule(&module);
}

}  // namespace
}  // namespace eng
