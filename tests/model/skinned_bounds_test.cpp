// Culling a skinned mesh by its pose: the box the renderer culls with holds every vertex where
// the bones put it (any rotation, scale and offset of each bone, vertices shared by up to four
// bones, vertices no bone moves), and a skin moved away from its bind-time place by its bones
// is drawn where it is and dropped where it is not.
#include <gtest/gtest.h>

#include <random>

#include "engine/core/core.h"
#include "engine/model/skinned_mesh_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/render_module.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

// A column of vertices between y = 0 and 2 weighted over three bones (the middle ones shared,
// the lowest row moved by no bone), drawn as the triangles of a box.
std::shared_ptr<Mesh> threeBoneColumn(std::vector<BoneWeights>& weights) {
  auto mesh = std::make_shared<Mesh>(*PrimitiveMesh::box());
  std::vector<Vec3> v(mesh->vertices().begin(), mesh->vertices().end());
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-0.5f, 0.5f);
  for (int i = 0; i < 60; ++i) v.push_back({u(rng), 2.0f * (u(rng) + 0.5f), u(rng)});
  weights.assign(v.size(), BoneWeights{});
  for (size_t i = 0; i < v.size(); ++i) {
    BoneWeights& w = weights[i];
    const float t = v[i].y / 2.0f;  // 0 at the foot, 1 at the top
    if (v[i].y < 0.1f) continue;    // the foot: unweighted, stays put
    w.bones[0] = 0, w.bones[1] = 1, w.bones[2] = 2;
    w.weights[0] = 1.0f - t, w.weights[1] = 0.5f * t, w.weights[2] = 0.5f * t;
  }
  mesh->setVertices(v);
  mesh->setBoneWeights(weights);
  const Mat4 bind[3] = {Mat4(1.0f), glm::translate(Mat4(1.0f), Vec3(0, -1, 0)),
                        glm::translate(Mat4(1.0f), Vec3(0, -2, 0))};
  mesh->setBindposes(bind);
  return mesh;
}

TEST(SkinnedBounds, ThePoseBoxHoldsEveryPosedVertex) {
  Engine engine;
  Scene& s = engine.newScene("T");
  std::vector<BoneWeights> weights;
  auto mesh = threeBoneColumn(weights);
  GameObject* body = s.createObject("Body");
  body->transform().setPosition({3, 0, -2});
  auto* skin = body->addComponent<SkinnedMeshRenderer>();
  skin->sharedMesh.set(mesh);
  for (int i = 0; i < 3; ++i) skin->bones.emplace_back(s.createObject("Bone", body));

  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int pose = 0; pose < 200; ++pose) {
    for (auto& b : skin->bones) {
      b->transform().setLocalPosition({4 * u(rng), 4 * u(rng), 4 * u(rng)});
      b->transform().setLocalRotation(glm::normalize(Quat(u(rng), u(rng), u(rng), u(rng))));
      b->transform().setLocalScale(Vec3(1.5f + u(rng)));
    }
    ASSERT_TRUE(skin->updateSkin());
    const Bounds box = skin->poseBounds();
    const auto& m = skin->skinMatrices();
    for (size_t i = 0; i < mesh->vertices().size(); ++i) {
      const BoneWeights& w = weights[i];
      const float total = w.weights[0] + w.weights[1] + w.weights[2] + w.weights[3];
      Mat4 blend(1.0f);
      if (total > 0.0f) {
        blend = Mat4(0.0f);
        for (int k = 0; k < 4; ++k) blend += m[w.bones[k]] * (w.weights[k] / total);
      }
      const Vec3 p = Vec3(blend * Vec4(mesh->vertices()[i], 1.0f));
      const Vec3 d = glm::abs(p - box.center) - box.extents;
      ASSERT_LE(std::max({d.x, d.y, d.z}), 1e-4f * (1.0f + glm::length(p)))
          << "pose " << pose << ", vertex " << i << " outside the culling box";
    }
  }
}

class SkinnedCullingGlTest : public test::GlFixture {};

TEST_F(SkinnedCullingGlTest, ASkinMovedByItsBonesIsCulledWhereItIsNow) {
  Engine engine;
  RenderModule render(*renderer_, window_.get());
  engine.addModule(&render);
  Scene& s = engine.newScene("T");
  std::vector<BoneWeights> weights;
  auto mesh = threeBoneColumn(weights);
  auto paint = std::make_shared<Material>(Shader::find("Unlit/Color"));
  paint->setColor({1, 0, 0, 1});
  GameObject* body = s.createObject("Body");
  auto* skin = body->addComponent<SkinnedMeshRenderer>();
  skin->sharedMesh.set(mesh);
  skin->sharedMaterials.resize(1);
  skin->sharedMaterials[0].set(paint);
  for (int i = 0; i < 3; ++i) skin->bones.emplace_back(s.createObject("Bone", body));
  // A camera looking at a spot 30 m to the side of the skin's bind-time place.
  GameObject* camObj = s.createObject("Cam");
  camObj->setTag(Camera::kMainCameraTag);
  Camera* cam = camObj->addComponent<Camera>();
  cam->clearFlags = static_cast<int>(ClearFlags::SolidColor);
  cam->backgroundColor = Color::black;
  camObj->transform().setPosition({30, 1, -6});
  camObj->transform().lookAt({30, 1, 0});
  auto redPixels = [&] {
    engine.frame(1 / 60.f);
    PixelImage img;
    EXPECT_TRUE(renderer_->readPixels(nullptr, img));
    int n = 0;
    for (const Color32& c : img.pixels) n += c.r > 128 && c.g < 64 ? 1 : 0;
    return n;
  };

  // At its bind-time place: out of view, culled.
  EXPECT_EQ(redPixels(), 0);
  EXPECT_EQ(renderer_->stats().itemsCulled, 1);
  // The bones carry the whole skin (the unweighted foot aside) in front of the camera.
  for (auto& b : skin->bones) b->transform().setLocalPosition({30, 0, 0});
  EXPECT_GT(redPixels(), 100) << "the skin where its bones are must be drawn";
  EXPECT_EQ(renderer_->stats().itemsCulled, 0);
  // Back again: culled again.
  for (auto& b : skin->bones) b->transform().setLocalPosition({0, 0, 0});
  EXPECT_EQ(redPixels(), 0);
  EXPECT_EQ(renderer_->stats().itemsCulled, 1);
  engine.removeModule(&render);
}

}  // namespace
}  // namespace eng
