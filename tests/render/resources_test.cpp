// CPU-side render resources: primitive shapes, mesh editing, materials, textures, camera
// maths, light selection and the null renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera_math.h"
#include "engine/render/light_selection.h"
#include "engine/render/material.h"
#include "engine/render/null_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/shadow_fit.h"
#include "engine/render/texture.h"

namespace eng {
namespace {

// Checks mesh, material, texture, camera, light, shadow and null renderer code through plain
// values, with no window or graphics context. The tests build their own inputs and share no
// fixture, so they can run in any order. Refused input is checked twice: by the return value and,
// where a message matters, through a LogCapture that has to exist before the failing call.
// expectVec compares vectors component by component within a tolerance, and lookAlong supplies the
// rotations for the camera and shadow tests.
void expectVec(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(PrimitiveMeshTest, NormalsFaceOutwardsWindingMatchesAndBoundsFit) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    // Half sizes, measured from the centre: a 2 x 1 x 4 box has extents 1, 0.5, 2. The capsule's
    // height of 3 includes its caps, hence 1.5.
    Vec3 extents;
    bool closed;  // normals point away from the centre
  };
  const Case cases[] = {
      {"box", PrimitiveMesh::box({2, 1, 4}), {1, 0.5f, 2}, true},
      {"sphere", PrimitiveMesh::sphere(), {0.5f, 0.5f, 0.5f}, true},
      {"cylinder", PrimitiveMesh::cylinder(), {0.5f, 1, 0.5f}, true},
      {"capsule", PrimitiveMesh::capsule(0.5f, 3), {0.5f, 1.5f, 0.5f}, true},
      {"plane", PrimitiveMesh::plane(), {5, 0, 5}, false},
      {"quad", PrimitiveMesh::quad(), {0.5f, 0.5f, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh& m = *c.mesh;
    expectVec(m.bounds().center, Vec3(0.0f), 1e-4f);
    expectVec(m.bounds().extents, c.extents, 1e-3f);
    ASSERT_EQ(m.normals().size(), m.vertices().size());
    ASSERT_EQ(m.uv().size(), m.vertices().size());
    ASSERT_GT(m.triangles().size(), 0u);
    for (Vec3 n : m.normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    auto tris = m.triangles();
    for (size_t i = 0; i < tris.size(); i += 3) {
      Vec3 a = m.vertices()[tris[i]], b = m.vertices()[tris[i + 1]], cc = m.vertices()[tris[i + 2]];
      // The cross product follows the winding order, so its sign against the summed vertex normals
      // shows whether the two agree. A collapsed triangle has a zero cross product and fails the
      // strict comparison too.
      Vec3 face = glm::cross(b - a, cc - a);
      Vec3 avg = m.normals()[tris[i]] + m.normals()[tris[i + 1]] + m.normals()[tris[i + 2]];
      ASSERT_GT(glm::dot(face, avg), 0.0f) << "triangle " << i / 3 << " winds against its normals";
      if (c.closed) {
        // The triangle's centroid serves as the outward direction. That works because these shapes
        // are convex and centred on the origin, as the bounds check above expects.
        ASSERT_GT(glm::dot(face, (a + b + cc) / 3.0f), 0.0f) << "triangle " << i / 3 << " faces in";
      }
    }
  }
  // The plane faces up, the quad faces a camera looking along +z.
  expectVec(PrimitiveMesh::plane()->normals()[0], {0, 1, 0});
  expectVec(PrimitiveMesh::quad()->normals()[0], {0, 0, -1});
}

TEST(MeshTest, RecalculatedNormalsMatchTheShapeAndCopiesAreIndependent) {
  auto box = PrimitiveMesh::box();
  Mesh copy = *box;
  EXPECT_NE(copy.id(), box->id());
  // Taken from the original box, so the comparison below sets the authored normals against those
  // the copy works out from its own triangles.
  std::vector<Vec3> authored(box->normals().begin(), box->normals().end());
  copy.recalculateNormals();
  for (size_t i = 0; i < authored.size(); ++i) expectVec(copy.normals()[i], authored[i]);

  // Dent the copy: the shared original keeps its vertices and bounds.
  std::vector<Vec3> v(copy.vertices().begin(), copy.vertices().end());
  for (Vec3& p : v) p *= 2.0f;
  // Read before the edit: setVertices alone has to raise the revision and refit the bounds, with
  // no further call. Doubling the unit box takes its extents from 0.5 to 1.
  uint64_t rev = copy.revision();
  copy.setVertices(v);
  EXPECT_GT(copy.revision(), rev);
  expectVec(copy.bounds().extents, {1, 1, 1});
  expectVec(box->bounds().extents, {0.5f, 0.5f, 0.5f});
  expectVec(box->vertices()[0] * 2.0f, copy.vertices()[0]);
}

TEST(MeshTest, BadTriangleListsAreRefusedAndKeepTheOldOne) {
  Mesh m("skid");
  std::vector<Vec3> v = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
  // Vertices go in first, because setTriangles checks the indices against the current vertex
  // count.
  m.setVertices(v);
  std::vector<uint32_t> good = {0, 1, 2};
  ASSERT_TRUE(m.setTriangles(good));
  LogCapture log;
  // With three vertices the valid indices are 0 to 2, so 3 is the first one past the end.
  std::vector<uint32_t> outOfRange = {0, 1, 3};
  EXPECT_FALSE(m.setTriangles(outOfRange));
  EXPECT_TRUE(log.contains("Mesh 'skid': triangle index 3 is out of range for 3 vertices"));
  std::vector<uint32_t> notTriples = {0, 1};
  EXPECT_FALSE(m.setTriangles(notTriples));
  // The list itself was accepted above, so this refusal comes from the second argument.
  EXPECT_FALSE(m.setTriangles(good, 1));
  // Three refused calls later the first list is still in place: a refusal must not clear or partly
  // overwrite it.
  EXPECT_EQ(std::vector<uint32_t>(m.triangles().begin(), m.triangles().end()), good);
  // All-zero indices (a skid-mark buffer before its first quad) are valid and draw nothing.
  std::vector<uint32_t> zeros(9, 0);
  EXPECT_TRUE(m.setTriangles(zeros));
}

TEST(MaterialTest, InstancesAreIndependentAndNamedPropertiesRoundTrip) {
  auto shared = std::make_shared<Material>(Shader::find("Standard"), "Paint");
  // Constructing from another material copies its values and marks the name. The checks below
  // change first the instance, then the shared one, so a link in either direction would show.
  Material instance(*shared);
  EXPECT_EQ(instance.name(), "Paint (Instance)");
  instance.setColor("_Color", Color::red);
  EXPECT_EQ(shared->getColor("_Color"), Color::white);
  shared->setFloat("_Metallic", 0.8f);
  EXPECT_EQ(instance.getFloat("_Metallic"), 0.0f);

  Material m(Shader::find("Standard"));
  m.setColor("_EmissionColor", {1, 0.5f, 0, 1});
  m.setFloat("_Glossiness", 0.25f);
  m.setFloat("_NormFactor", 2);
  m.setFloat("_Intensity", 3);
  // One texture fills three slots; the material holds it by shared pointer, so the checks compare
  // identity, not pixels.
  auto tex = std::make_shared<Texture>(2, 2);
  m.setTexture("_EmissionMap", tex);
  m.setTexture("_NormalMap", tex);
  m.setTexture("_MainTex", tex);
  EXPECT_EQ(m.params().emissionColor, (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(m.params().glossiness, 0.25f);
  EXPECT_EQ(m.params().normFactor, 2.0f);
  EXPECT_EQ(m.params().intensity, 3.0f);
  EXPECT_EQ(m.params().emissionMap, tex);
  EXPECT_EQ(m.mainTexture(), tex);
  m.setFloat("_WaveSpeed", 1.5f);  // not a built-in name: kept as given
  EXPECT_EQ(m.getFloat("_WaveSpeed"), 1.5f);
  EXPECT_TRUE(m.hasProperty("_WaveSpeed"));
  EXPECT_FALSE(m.hasProperty("_Missing"));
  // Reading an unknown colour yields clear and does not fail, so hasProperty is the way to tell a
  // missing property from a transparent one.
  EXPECT_EQ(m.getColor("_Missing"), Color::clear);

  // Tinted shaders take "_TintColor" as their main colour.
  Material glow(Shader::find("Particles/Additive"));
  glow.setColor({1, 0, 0, 0.5f});
  EXPECT_EQ(glow.getColor("_TintColor"), (Color{1, 0, 0, 0.5f}));
  LogCapture log;
  EXPECT_EQ(Shader::find("Nope/Shader"), nullptr);
  EXPECT_TRUE(log.contains("Shader 'Nope/Shader' does not exist"));
}

TEST(TextureTest, PixelsWriteReadAndImagesReplaceTheSize) {
  Texture t(32, 32, "marks");
  t.setPixel(3, 4, {1, 0, 0, 0.5f});
  // Half alpha is 0.5 * 255 = 127.5, which is expected to round up to 128.
  EXPECT_EQ(Color32::fromColor(t.getPixel(3, 4)), (Color32{255, 0, 0, 128}));
  // Column 40 is outside the 32 pixel width; such a read gives clear.
  EXPECT_EQ(t.getPixel(40, 4), Color::clear);
  // Taken after setPixel, so the increase has to come from apply itself.
  uint64_t rev = t.revision();
  t.apply();
  EXPECT_GT(t.revision(), rev);

  // A 3 x 2 PNG: top row red, bottom row blue.
  PixelImage img;
  img.width = 3;
  img.height = 2;
  img.pixels = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255},
                {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
  std::string path = testing::TempDir() + "/tex_test.png";
  ASSERT_TRUE(img.savePng(path));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes(4096);
  // Cut the buffer to the byte count actually read, so that the decoder gets the file's contents
  // without trailing zeros.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  ASSERT_TRUE(t.loadImage(bytes));
  EXPECT_EQ(t.width(), 3);
  EXPECT_EQ(t.height(), 2);
  EXPECT_EQ(t.getPixel(0, 0), Color::blue);  // pixel rows count from the bottom
  EXPECT_EQ(t.getPixel(0, 1), Color::red);
  // toImage turns the rows back to top first, so the round trip matches the source image although
  // getPixel counts from the bottom.
  EXPECT_EQ(t.toImage().pixels, img.pixels);

  LogCapture log;
  std::vector<uint8_t> junk = {1, 2, 3, 4, 5};
  EXPECT_FALSE(t.loadImage(junk));
  // A failed decode leaves the earlier 3 x 2 image in place.
  EXPECT_EQ(t.width(), 3);
  EXPECT_TRUE(log.containsSubstring("cannot decode image data"));

  auto rt = Texture::createRenderTarget(64, 32);
  EXPECT_TRUE(rt->isRenderTarget());
  rt->setPixel(0, 0, Color::red);
  EXPECT_TRUE(log.containsSubstring("a render target has no pixels to write"));
}

// Builds a rotation whose matrix columns are right, up and forward. For forward (0, 0, 1), right
// is (0, 1, 0) x (0, 0, 1) = (1, 0, 0) and up is (0, 1, 0), which is the identity. The direction
// must be neither zero nor vertical: the cross product would vanish and normalizing it would give
// NaN.
Quat lookAlong(Vec3 forward) {
  Vec3 f = glm::normalize(forward);
  Vec3 r = glm::normalize(glm::cross(Vec3(0, 1, 0), f));
  return glm::quat_cast(glm::mat3(r, glm::cross(f, r), f));
}

TEST(CameraMathTest, LeftHandedViewPutsPlusZIntoTheScreen) {
  RenderCamera cam;
  cam.fieldOfView = 90;
  cam.nearClip = 0.1f;
  Vec3 centre = CameraMath::worldToScreen(cam, 200, 100, {0, 0, 10});
  EXPECT_NEAR(centre.x, 100, 1e-3f);
  EXPECT_NEAR(centre.y, 50, 1e-3f);
  // The z of a screen point is the distance in front of the camera in world units, not a 0 to 1
  // depth value.
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  EXPECT_GT(CameraMath::worldToScreen(cam, 200, 100, {1, 0, 10}).x, 100);  // +x is right
  EXPECT_GT(CameraMath::worldToScreen(cam, 200, 100, {0, 1, 10}).y, 50);   // +y is up
  // 45 degrees up at a 90 degree vertical field of view is the top edge.
  EXPECT_NEAR(CameraMath::worldToScreen(cam, 200, 100, {0, 10, 10}).y, 100, 1e-2f);
  Ray ray = CameraMath::screenPointToRay(cam, 200, 100, {100, 50});
  expectVec(ray.direction, {0, 0, 1});

  // Looking along +x, a point at +x is straight ahead.
  cam.position = {5, 0, 0};
  cam.rotation = lookAlong({1, 0, 0});
  // The camera stands at x = 5, so the point at x = 15 is 10 units ahead.
  Vec3 s = CameraMath::worldToScreen(cam, 200, 100, {15, 0, 0});
  EXPECT_NEAR(s.x, 100, 1e-3f);
  EXPECT_NEAR(s.z, 10, 1e-4f);

  // Viewport rectangle (a mirror in the top-right quarter).
  cam.viewport = {0.5f, 0.5f, 0.5f, 0.5f};
  // Fractions scale by the target size: x = 0.5 * 200 = 100 and y = 0.5 * 100 = 50. As y counts
  // upwards, this is the upper half.
  EXPECT_EQ(CameraMath::pixelRect(cam, 200, 100), (Rect{100, 50, 100, 50}));
}

TEST(CameraMathTest, VisibilityHonoursMaskFrustumAndLayerCullDistances) {
  RenderCamera cam;
  cam.farClip = 1000;
  cam.cullingMask = (1u << 0) | (1u << 8);
  // Only layer 8 gets a shorter distance; layer 0 still reaches the far plane, so the same far box
  // is visible on one layer and culled on the other.
  cam.layerCullDistances[8] = 50;
  Mat4 vp = CameraMath::projection(cam, 1.5f) * CameraMath::view(cam);
  Frustum fr = Frustum::fromViewProjection(vp);
  Bounds near{{0, 0, 20}, {1, 1, 1}}, far{{0, 0, 200}, {1, 1, 1}}, behind{{0, 0, -20}, {1, 1, 1}};
  EXPECT_TRUE(CameraMath::isVisible(cam, fr, near, 0));
  EXPECT_TRUE(CameraMath::isVisible(cam, fr, far, 0));
  EXPECT_FALSE(CameraMath::isVisible(cam, fr, behind, 0));
  EXPECT_FALSE(CameraMath::isVisible(cam, fr, near, 3));  // not in the mask
  EXPECT_TRUE(CameraMath::isVisible(cam, fr, near, 8));
  EXPECT_FALSE(CameraMath::isVisible(cam, fr, far, 8));  // beyond layer 8's 50 m
  // The box spans z = 49.5 to 51.5. Its centre is past the 50 m limit but its near side is not, so
  // it has to stay visible.
  Bounds straddling{{0, 0, 50.5f}, {1, 1, 1}};
  EXPECT_TRUE(CameraMath::isVisible(cam, fr, straddling, 8));
}

TEST(LightSelectorTest, StrongestReachingLightsWinAndTheSunIsNeverDropped) {
  std::vector<RenderLight> lights;
  RenderLight sun;
  sun.type = LightType::Directional;
  sun.intensity = 0.2f;
  lights.push_back(sun);
  // 20 point lights around the object, brighter the closer they are listed.
  for (int i = 0; i < 20; ++i) {
    RenderLight p;
    p.type = LightType::Point;
    // Positions run from x = 1 to x = 10.5, well within the range of 30, so these lights differ in
    // distance alone.
    p.position = {static_cast<float>(i) * 0.5f + 1, 0, 0};
    p.range = 30;
    lights.push_back(p);
  }
  RenderLight farAway;
  farAway.position = {100, 0, 0};
  farAway.range = 5;
  lights.push_back(farAway);
  // At 3 m with a range of 20 and a high intensity, only its direction can rule this light out.
  RenderLight spotAway;  // in range but pointing away
  spotAway.type = LightType::Spot;
  spotAway.position = {0, 0, -3};
  spotAway.direction = {0, 0, -1};
  spotAway.intensity = 50;
  spotAway.range = 20;
  lights.push_back(spotAway);

  LightSelection sel;
  Bounds obj{{0, 0, 0}, {0.5f, 0.5f, 0.5f}};
  LightSelector::select(lights, obj, 0, sel);
  // The sun and the 20 point lights all reach the object, so the selection fills up to its limit.
  ASSERT_EQ(sel.count, kMaxLightsPerDraw);
  // Indices refer to the input list: the sun is 0, the point lights are 1 to 20, nearest first,
  // which is why slot i holds index i below.
  EXPECT_EQ(sel.indices[0], 0);  // the sun first
  for (int i = 1; i < sel.count; ++i)
    EXPECT_EQ(sel.indices[i], i) << "nearest point lights in order";

  // A spot aimed at the object counts; culling masks exclude layers.
  spotAway.direction = {0, 0, 1};
  EXPECT_GT(LightSelector::influence(spotAway, obj), 0.0f);
  std::vector<RenderLight> masked = {sun};
  // Every layer except 5, the layer passed to select. The reused selection must drop from full to
  // zero, and here even a sun is left out.
  masked[0].cullingMask = ~(1u << 5);
  LightSelector::select(masked, obj, 5, sel);
  EXPECT_EQ(sel.count, 0);
}

TEST(ShadowFitTest, TheShadowBoxHoldsTheViewSliceUpToTheShadowDistance) {
  RenderCamera cam;
  cam.position = {10, 2, 3};
  cam.rotation = lookAlong({1, -0.2f, 0.5f});
  cam.fieldOfView = 60;
  cam.nearClip = 0.3f;
  for (ShadowProjection proj : {ShadowProjection::StableFit, ShadowProjection::CloseFit}) {
    ShadowSettings s;
    s.distance = 80;
    s.projection = proj;
    ShadowFit fit = ShadowFitter::fit(cam, 16.0f / 9.0f, glm::normalize(Vec3(0.3f, -1, 0.2f)), s);
    Vec3 fwd = cam.rotation * Vec3(0, 0, 1);
    // Samples on the camera's centre line: the near clip distance, the middle, and just inside the
    // shadow distance of 80. Each has to land within -1 to 1 on the three axes of the shadow map's
    // clip space.
    for (float d : {0.3f, 40.0f, 79.0f}) {
      Vec4 c = fit.viewProjection * Vec4(cam.position + fwd * d, 1.0f);
      Vec3 ndc = Vec3(c) / c.w;
      EXPECT_LE(std::abs(ndc.x), 1.0f);
      EXPECT_LE(std::abs(ndc.y), 1.0f);
      EXPECT_LE(std::abs(ndc.z), 1.0f);
    }
    EXPECT_GT(fit.texelSize, 0.0f);
  }
}

TEST(NullRendererTest, CountsWhatItIsGivenAndReadsNothing) {
  auto r = createNullRenderer();
  EXPECT_EQ(r->kind(), RendererKind::Null);
  auto box = PrimitiveMesh::box();
  Material m;
  // The items hold raw pointers, so the box and the material have to outlive the frame.
  std::vector<DrawItem> items(3, DrawItem{box.get(), &m, Mat4(1.0f)});
  r->beginFrame(800, 600);
  r->renderView(RenderCamera{}, items, {}, RenderEnvironment{});
  r->renderView(RenderCamera{}, items, {}, RenderEnvironment{});
  Batch2D b;
  b.addQuad(Rect{0, 0, 10, 10}, Rect{0, 0, 1, 1}, Color32{255, 255, 255, 255});
  r->drawBatch2D(b, nullptr);
  r->endFrame();
  EXPECT_EQ(r->stats().views, 2);
  // Two views of three items each make 6 submitted, while the draw call count stays at zero even
  // after the 2D batch.
  EXPECT_EQ(r->stats().itemsSubmitted, 6);
  EXPECT_EQ(r->stats().drawCalls, 0);
  EXPECT_EQ(r->width(), 800);
  PixelImage img;
  // With no pixels to return, the read reports failure and leaves the image empty.
  EXPECT_FALSE(r->readPixels(nullptr, img));
  EXPECT_TRUE(img.empty());
}

}  // namespace
}  // namespace eng
