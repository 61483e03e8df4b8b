// Kept world values of transforms: after any sequence of writes, re-parenting and queries in
// any order, every world value equals, bit for bit, the walk up the parent chain.
#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>
#include <vector>

#include "engine/math/rotation.h"
#include "tests/core/test_components.h"

using eng::GameObject;
using eng::Mat4;
using eng::Quat;
using eng::Transform;
using eng::Vec3;
using eng::Vec4;

namespace {

// World values from the local ones, walking to the root on every call.
Mat4 walkMatrix(const Transform& t) {
  Mat4 local = glm::translate(Mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
               glm::scale(Mat4(1.0f), t.localScale());
  return t.parent() ? walkMatrix(*t.parent()) * local : local;
}
Vec3 walkPosition(const Transform& t) {
  return t.parent() ? Vec3(walkMatrix(*t.parent()) * Vec4(t.localPosition(), 1.0f))
                    : t.localPosition();
}
Quat walkRotation(const Transform& t) {
  Quat q = t.localRotation();
  for (const Transform* p = t.parent(); p; p = p->parent()) q = p->localRotation() * q;
  return q;
}
Vec3 walkScale(const Transform& t) {
  Vec3 s = t.localScale();
  for (const Transform* p = t.parent(); p; p = p->parent()) s *= p->localScale();
  return s;
}

template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

class TransformCache : public ::testing::Test {
 protected:
  void SetUp() override { coretest::registerTestComponents(); }
  eng::Engine engine;
  eng::Scene& scene = engine.newScene("Test");
};

void expectWalkedValues(const Transform& t, int step) {
  SCOPED_TRACE(testing::Message() << t.gameObject()->name() << " after step " << step);
  EXPECT_TRUE(sameBits(t.localToWorldMatrix(), walkMatrix(t)));
  EXPECT_TRUE(sameBits(t.worldToLocalMatrix(), glm::inverse(walkMatrix(t))));
  EXPECT_TRUE(sameBits(t.position(), walkPosition(t)));
  EXPECT_TRUE(sameBits(t.rotation(), walkRotation(t)));
  EXPECT_TRUE(sameBits(t.lossyScale(), walkScale(t)));
  Vec3 p(0.3f, -2.0f, 5.0f);
  EXPECT_TRUE(sameBits(t.inverseTransformPoint(p), Vec3(glm::inverse(walkMatrix(t)) * Vec4(p, 1))));
}

TEST_F(TransformCache, RandomWritesReparentingAndQueriesMatchTheWalkBitForBit) {
  std::mt19937 rng(12345);
  auto uniform = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  std::vector<GameObject*> objects;
  for (int i = 0; i < 14; ++i) {
    GameObject* parent = i < 2 ? nullptr : objects[pick(objects.size())];
    GameObject* o = scene.createObject("O" + std::to_string(i), parent);
    o->transform().setLocalPosition(Vec3(uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)));
    o->transform().setLocalEulerAngles(Vec3(uniform(0, 360), uniform(0, 360), uniform(0, 360)));
    o->transform().setLocalScale(Vec3(uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)));
    objects.push_back(o);
  }
  for (int step = 0; step < 3000; ++step) {
    Transform& t = objects[pick(objects.size())]->transform();
    switch (pick(9)) {
      case 0:
        t.setLocalPosition(Vec3(uniform(-5, 5), uniform(-5, 5), uniform(-5, 5)));
        break;
      case 1:
        t.setLocalRotation(eng::math::fromEuler(Vec3(uniform(0, 360), uniform(0, 360), 0)));
        break;
      case 2:
        t.setLocalScale(Vec3(uniform(0.5f, 2), 1, uniform(0.5f, 2)));
        break;
      case 3:
        t.setPositionAndRotation(Vec3(uniform(-9, 9), 0, uniform(-9, 9)),
                                 eng::math::fromEuler(Vec3(0, uniform(0, 360), 0)));
        break;
      case 4: {
        // Re-parent under a random object (cycles are refused) or to the root.
        GameObject* target = pick(4) == 0 ? nullptr : objects[pick(objects.size())];
        t.setParent(target, pick(2) == 0);
        break;
      }
      default:
        // Queries in a random order, so that some values are kept and others are not.
        expectWalkedValues(t, step);
        break;
    }
    if (HasFailure()) return;
  }
  for (GameObject* o : objects) expectWalkedValues(o->transform(), -1);
}

TEST_F(TransformCache, ValuesReadWhileDetachedDoNotSurviveAttaching) {
  GameObject* parent = scene.createObject("Parent");
  parent->transform().setPosition(Vec3(10, 0, 0));
  std::unique_ptr<GameObject> built = scene.newDetached("Built");
  built->transform().setLocalPosition(Vec3(1, 0, 0));
  EXPECT_EQ(built->transform().position(), Vec3(1, 0, 0));  // read as a root while detached
  GameObject* child = scene.attach(std::move(built), parent);
  EXPECT_EQ(child->transform().position(), Vec3(11, 0, 0));
  parent->transform().setPosition(Vec3(20, 0, 0));
  EXPECT_EQ(child->transform().position(), Vec3(21, 0, 0));
}

TEST_F(TransformCache, AnAncestorsWriteReachesEveryKeptDescendant) {
  // A deep chain where only the leaf was read: the root's write must still reach it.
  GameObject* chain[6] = {};
  for (int i = 0; i < 6; ++i) {
    chain[i] = scene.createObject("C" + std::to_string(i), i ? chain[i - 1] : nullptr);
    chain[i]->transform().setLocalPosition(Vec3(1, 0, 0));
  }
  EXPECT_EQ(chain[5]->transform().position(), Vec3(6, 0, 0));
  uint64_t version = chain[5]->transform().version();
  chain[0]->transform().setLocalScale(Vec3(2, 1, 1));
  EXPECT_EQ(chain[5]->transform().position(), Vec3(11, 0, 0));
  EXPECT_GT(chain[5]->transform().version(), version);
  chain[0]->transform().setLocalRotation(eng::math::fromEuler(Vec3(0, 90, 0)));
  Vec3 p = chain[5]->transform().position();
  // The root stays at x = 1; the scaled 10 m along its x turn to -z.
  EXPECT_NEAR(p.x, 1, 1e-5f);
  EXPECT_NEAR(p.z, -10, 1e-5f);
}

}  // namespace
