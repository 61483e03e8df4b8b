// Objects, handles, searches and transforms.
#include <gtest/gtest.h>

#include "engine/math/rotation.h"
#include "tests/core/test_components.h"

using eng::GameObject;
using eng::Vec3;

namespace {

// Builds small object trees in a live scene and checks lookups, handles, layers and transforms on
// them. Most results can be read straight after the change; the handle test runs a frame, because
// destruction takes effect at a frame's end. Every test gets a new engine and scene, so names such
// as "A" can be used again without clashing. SetUp registers the test components for the searches
// by component type. Poses are compared through expectNear, since rotations leave small rounding
// errors.
class Objects : public ::testing::Test {
 protected:
  void SetUp() override { coretest::registerTestComponents(); }
  eng::Engine engine;
  eng::Scene& scene = engine.newScene("Test");
};

// Compares axis by axis without stopping, so one failure shows every component that is off.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(Objects, PathSearchFindsInactiveChildrenWhileSceneSearchesSeeActiveOnly) {
  GameObject* bus = scene.createObject("Bus");
  GameObject* canvas = scene.createObject("Canvas", bus);
  // The inner call creates Default under Canvas first, and its result is the joystick's parent.
  GameObject* joystick = scene.createObject("JoystickM", scene.createObject("Default", canvas));
  joystick->setTag("Player");
  // Makes the joystick inactive through its ancestor. Searches by path from an object or the scene
  // still reach it, while those by name or tag skip it until the canvas is active again.
  canvas->setActive(false);
  EXPECT_EQ(bus->find("Canvas/Default/JoystickM"), joystick);
  EXPECT_EQ(bus->transform().find("Canvas/Default")->gameObject()->name(), "Default");
  EXPECT_EQ(bus->find("Canvas/Nope"), nullptr);
  EXPECT_EQ(scene.findByPath("Bus/Canvas/Default/JoystickM"), joystick);
  EXPECT_EQ(scene.find("JoystickM"), nullptr);
  EXPECT_EQ(scene.findWithTag("Player"), nullptr);
  canvas->setActive(true);
  EXPECT_EQ(scene.find("JoystickM"), joystick);
  EXPECT_EQ(scene.findWithTag("Player"), joystick);
  EXPECT_EQ(joystick->path(), "Bus/Canvas/Default/JoystickM");
  EXPECT_EQ(bus->tag(), "Untagged");
}

TEST_F(Objects, ComponentSearchesOnParentsChildrenAndScene) {
  GameObject* root = scene.createObject("Root");
  GameObject* mid = scene.createObject("Mid", root);
  GameObject* leaf = scene.createObject("Leaf", mid);
  auto* rootRec = root->addComponent<coretest::Recorder>();
  auto* leafRec = leaf->addComponent<coretest::Recorder>();
  // The search begins at the object itself: leaf finds its own Recorder, while mid has none and
  // climbs to root.
  EXPECT_EQ(leaf->getComponentInParent<coretest::Recorder>(), leafRec);
  EXPECT_EQ(mid->getComponentInParent<coretest::Recorder>(), rootRec);
  mid->setActive(false);
  // With mid inactive, its subtree counts as inactive too, so leafRec is found only when inactive
  // objects are asked for.
  EXPECT_EQ(mid->getComponentInChildren<coretest::Recorder>(), nullptr);
  EXPECT_EQ(mid->getComponentInChildren<coretest::Recorder>(true), leafRec);
  std::vector<coretest::Recorder*> all;
  scene.findObjectsOfType(all);
  EXPECT_EQ(all.size(), 1u) << "only active objects";
  all.clear();
  scene.findObjectsOfType(all, true);
  EXPECT_EQ(all.size(), 2u);
}

TEST_F(Objects, HandlesOfDestroyedObjectsReadUnsetAndSlotsAreNotConfused) {
  GameObject* a = scene.createObject("A");
  eng::Handle<GameObject> ha(a);
  eng::destroy(a);
  engine.frame(1 / 60.0f);
  EXPECT_FALSE(ha);
  GameObject* b = scene.createObject("B");  // may reuse A's slot
  EXPECT_FALSE(ha) << "a new object in the same slot is not the old one";
  EXPECT_TRUE(eng::Handle<GameObject>(b));
}

TEST_F(Objects, EulerAnglesReadBackInZeroTo360) {
  // Angles read back wrapped into one turn: -10 becomes 350, 370 becomes 10, and the -20 in the
  // mixed case becomes 340 while 30 and 45 stay.
  struct Case {
    Vec3 in;
    Vec3 out;
  } cases[] = {
      {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 370, 0}, {0, 10, 0}},
      {{30, 45, -20}, {30, 45, 340}},
  };
  GameObject* o = scene.createObject("O");
  for (const Case& c : cases) {
    o->transform().setEulerAngles(c.in);
    expectNear(o->transform().eulerAngles(), c.out, 1e-3f);
  }
}

TEST_F(Objects, ReparentingKeepsOrResetsTheWorldPose) {
  GameObject* parent = scene.createObject("P");
  parent->transform().setPosition(Vec3(10, 0, 0));
  parent->transform().setEulerAngles(Vec3(0, 90, 0));
  parent->transform().setLocalScale(Vec3(2));
  GameObject* child = scene.createObject("C");
  child->transform().setPosition(Vec3(10, 0, 5));
  // With true the world pose is kept, so the local values have to make up for the parent: its
  // scale of 2 needs a local scale of 0.5 for lossyScale to stay 1.
  child->transform().setParent(parent, true);
  expectNear(child->transform().position(), Vec3(10, 0, 5));
  expectNear(child->transform().lossyScale(), Vec3(1));
  // Local (0,0,1) of a parent turned 90 degrees about y lies along world +x, scaled by 2.
  child->transform().setParent(nullptr, true);
  child->transform().setParent(parent, false);
  child->transform().setLocalPosition(Vec3(0, 0, 1));
  expectNear(child->transform().position(), Vec3(12, 0, 0));
  expectNear(parent->transform().forward(), Vec3(1, 0, 0));
  // The child's own origin lies at world (12, 0, 0), so that point maps to zero in its local
  // space.
  expectNear(child->transform().inverseTransformPoint(Vec3(12, 0, 0)), Vec3(0));
  child->transform().setParent(nullptr, true);
  expectNear(child->transform().position(), Vec3(12, 0, 0));
  // P and C are both roots again after the last detach.
  EXPECT_EQ(scene.rootCount(), 2u);
}

TEST_F(Objects, LookAtPointsForwardAtTheTarget) {
  GameObject* cam = scene.createObject("Cam");
  cam->transform().setPosition(Vec3(0, 0, -10));
  // The target is 10 units along +x at the camera's own height, so forward becomes +x and up stays
  // +y.
  cam->transform().lookAt(Vec3(10, 0, -10));
  expectNear(cam->transform().forward(), Vec3(1, 0, 0));
  expectNear(cam->transform().up(), Vec3(0, 1, 0));
}

TEST_F(Objects, SetLayerRecursivelyReachesInactiveDescendants) {
  GameObject* a = scene.createObject("A");
  GameObject* b = scene.createObject("B", a);
  GameObject* c = scene.createObject("C", b);
  b->setActive(false);
  a->setLayerRecursively(2);
  EXPECT_EQ(c->layer(), 2);
  // Capturing starts here, so the one entry expected below belongs to the setLayer call.
  eng::LogCapture log;
  a->setLayer(40);
  // Layers end at 31: 40 is clamped to it and logged once, not ignored.
  EXPECT_EQ(a->layer(), 31);
  EXPECT_EQ(log.entries().size(), 1u);
}

TEST_F(Objects, TransformVersionChangesWhenAnAncestorMoves) {
  GameObject* a = scene.createObject("A");
  GameObject* b = scene.createObject("B", a);
  uint64_t v = b->transform().version();
  // Only the parent is moved, yet the child's version must differ. The test asks for a different
  // number, not a larger one.
  a->transform().setPosition(Vec3(1, 2, 3));
  EXPECT_NE(b->transform().version(), v);
}

}  // namespace
