// The physics components in the engine's frame loop: bodies and transforms, compound bodies,
// events delivered to the objects involved (with exits on disable and destroy), queries,
// wheel colliders, terrain, joints and the 2D body.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/rotation.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/collision.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"

namespace eng::test {
namespace {

// Writes every physics callback it receives as "<kind> <other object>".
class EventLog : public Component {
  ENG_COMPONENT(EventLog, Component)
 public:
  // Kept in the order of delivery. Tests look entries up by their exact text, so renaming a kind
  // below or an object in a test makes the matching count drop to 0.
  std::vector<std::string> seen;
  // Overwritten by each contact-enter, as is contactPoints, so the values belong to the latest
  // contact and stay zero when none came.
  Vec3 impact{0};
  int contactPoints = 0;
  // The name logged is that of the object holding the other collider, not of its body's root: a
  // gate touched by a car's child logs "trigger-enter Front", not "Car".
  void onTriggerEnter(Collider* o) override { note("trigger-enter", o); }
  void onTriggerStay(Collider* o) override { note("trigger-stay", o); }
  void onTriggerExit(Collider* o) override { note("trigger-exit", o); }
  void onCollisionEnter(const Collision& c) override {
    note("contact-enter", c.collider);
    impact = c.relativeVelocity;
    contactPoints = c.contactCount();
  }
  void onCollisionStay(const Collision& c) override { note("contact-stay", c.collider); }
  void onCollisionExit(const Collision& c) override { note("contact-exit", c.collider); }
  void onTriggerEnter2D(Collider2D* o) override {
    seen.push_back("trigger2d-enter " + o->gameObject()->name());
  }
  void onTriggerExit2D(Collider2D* o) override {
    seen.push_back("trigger2d-exit " + o->gameObject()->name());
  }
  int count(const std::string& s) const { return int(std::count(seen.begin(), seen.end(), s)); }

 private:
  // A failed ASSERT_NE returns from this function alone, so a null collider is recorded as a test
  // failure and adds no entry instead of being dereferenced.
  void note(const char* kind, Collider* other) {
    ASSERT_NE(other, nullptr);
    seen.push_back(std::string(kind) + " " + other->gameObject()->name());
  }
};

class PhysicsComponents : public ::testing::Test {
 protected:
  // The component types are registered before any test adds one. EventLog is declared in this
  // file, so it needs its own registration next to the engine's physics types.
  void SetUp() override {
    registerPhysicsTypes();
    ComponentRegistry::add<EventLog>();
    engine.addModule(&physics);
    scene = &engine.newScene("PhysicsComponents");
  }
  // Runs before the members are destroyed, so the engine shuts down while the module it was given
  // still exists.
  void TearDown() override { engine.shutdown(); }

  // With a parent the position is local to it, without one it is a world position. The size goes
  // into the transform's scale and the collider keeps its default fields, so a size of (50, 1, 50)
  // at y = -0.5 gives a floor whose top is at y = 0. Without a body of its own, a child's collider
  // counts as part of the parent's body.
  GameObject* box(const std::string& name, Vec3 position, Vec3 size, bool body,
                  GameObject* parent = nullptr) {
    GameObject* o = scene->createObject(name, parent);
    if (parent)
      o->transform().setLocalPosition(position);
    else
      o->transform().setPosition(position);
    o->transform().setLocalScale(size);
    if (body) o->addComponent<Rigidbody>();
    o->addComponent<BoxCollider>();
    return o;
  }
  // Fifty frames make one second. The distances expected in the tests are computed from this step:
  // 5 frames at 2 m/s are 0.2 m.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(0.02f);
  }

  // Members are destroyed in reverse order of declaration, so this must stay above the engine,
  // which holds a pointer to it.
  PhysicsModule physics;  // outlives the engine
  Engine engine;
  Scene* scene = nullptr;
};

TEST_F(PhysicsComponents, BodiesMoveTheirTransformsAndTransformWritesTeleport) {
  box("Ground", Vec3(0, -0.5f, 0), Vec3(50, 1, 50), false);
  GameObject* crate = box("Crate", Vec3(0, 3, 0), Vec3(1), true);
  // Half a second of free fall under earth-like gravity is about 1.2 m, which takes the crate from
  // 3 to about 1.8. The next 100 frames let it land, with the centre of the 1 m cube half a metre
  // above the floor.
  frames(25);
  EXPECT_LT(crate->transform().position().y, 2.0f);
  frames(100);
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);

  Rigidbody* rb = crate->getComponent<Rigidbody>();
  rb->setVelocity(Vec3(3, 0, 0));
  frames(1);
  crate->transform().setPosition(Vec3(-10, 0.5f, 5));  // a teleport keeps the speed
  // One step at 3 m/s adds about 0.06 m to the written x of -10. The checks therefore tell a kept
  // speed from a lost one and also catch the old position near x = 0 coming back.
  frames(1);
  EXPECT_NEAR(crate->transform().position().z, 5.0f, 1e-3f);
  EXPECT_GT(rb->velocity().x, 2.0f);
  EXPECT_LT(crate->transform().position().x, -9.0f);
}

TEST_F(PhysicsComponents, RestingBodiesSleepAndColliderFramesFollowOnlyRealMoves) {
  // Far from the origin, where world coordinates round to about 0.2 mm: a collider frame
  // taken again from world poses every step would differ each time and rebuild its body.
  const Vec3 far(3000, 0, 3000);
  box("Ground", far + Vec3(0, -0.5f, 0), Vec3(50, 1, 50), false);
  GameObject* crate = box("Crate", far + Vec3(0, 1, 0), Vec3(1), true);
  // The cart's root has a body but no collider. Its shape comes from the two children, which have
  // no body of their own and lie side by side at z = 0 and z = 1.
  GameObject* cart = scene->createObject("Cart");
  cart->transform().setPosition(far + Vec3(10, 1, 0));
  auto* cartBody = cart->addComponent<Rigidbody>();
  box("Block", Vec3(0), Vec3(1), false, cart);
  GameObject* arm = box("Arm", Vec3(0, 0, 1), Vec3(1), false, cart);
  // Six seconds: both bodies drop half a metre and then need time at rest before they fall asleep.
  frames(300);
  EXPECT_TRUE(crate->getComponent<Rigidbody>()->isSleeping());
  EXPECT_TRUE(cartBody->isSleeping());

  // A child moved on its body moves its collider (and wakes the body).
  arm->transform().setLocalPosition(Vec3(0, 0, 3));
  frames(1);
  RaycastHit hit;
  const Vec3 cartPosition = cart->transform().position();
  // The ray goes down 3 m along z from the cart. The block ends at z = 0.5 and the arm, before its
  // move, at 1.5, so the arm is hit there just when its collider has followed. A collider left
  // behind would let the ray through to the ground, which is why the collider is compared and not
  // merely the hit.
  ASSERT_TRUE(Physics::raycast(cartPosition + Vec3(0, 5, 3), Vec3(0, -1, 0), hit));
  EXPECT_EQ(hit.collider, arm->getComponent<BoxCollider>());
  EXPECT_FALSE(cartBody->isSleeping());
}

TEST_F(PhysicsComponents, ResizedRestingCollidersChangeAtTheNextStep) {
  // Static colliders that never move: their fields alone change their shape.
  GameObject* wall = box("Wall", Vec3(0, 0, 10), Vec3(1), false);
  GameObject* ball = scene->createObject("Ball");
  ball->transform().setPosition(Vec3(5, 0, 10));
  auto* sphere = ball->addComponent<SphereCollider>();
  GameObject* post = scene->createObject("Post");
  post->transform().setPosition(Vec3(-5, 0, 10));
  auto* capsule = post->addComponent<CapsuleCollider>();
  frames(3);
  // Shoots along +z from z = 0 at the given x. A miss gives -1, which fails the distance checks
  // instead of passing as a short hit.
  auto distanceAlongZ = [](float x) {
    RaycastHit hit;
    return Physics::raycast(Vec3(x, 0, 0), Vec3(0, 0, 1), hit) ? hit.distance : -1.0f;
  };
  // The three shapes sit at z = 10 and reach half a metre towards the ray with their default
  // fields: 10 - 0.5 = 9.5.
  EXPECT_NEAR(distanceAlongZ(0), 9.5f, 1e-3f);
  EXPECT_NEAR(distanceAlongZ(5), 9.5f, 1e-3f);
  EXPECT_NEAR(distanceAlongZ(-5), 9.5f, 1e-3f);
  auto* wallBox = wall->getComponent<BoxCollider>();
  // The box now reaches 2 m towards the ray (10 - 2 = 8), and so does the sphere with its radius
  // of 2.
  wallBox->size = Vec3(1, 1, 4);
  sphere->radius = 2;
  capsule->direction = 2;  // lying along z: its 2 m length reaches 1 m towards the ray's start
  frames(1);
  EXPECT_NEAR(distanceAlongZ(0), 8.0f, 1e-3f);
  EXPECT_NEAR(distanceAlongZ(5), 8.0f, 1e-3f);
  EXPECT_NEAR(distanceAlongZ(-5), 9.0f, 1e-3f);
  // The offset moves the 4 m deep box 1 m away from the ray: 10 + 1 - 2 = 9.
  wallBox->center = Vec3(0, 0, 1);
  frames(1);
  EXPECT_NEAR(distanceAlongZ(0), 9.0f, 1e-3f);
}

TEST_F(PhysicsComponents, TriggerEventsReachTheTriggerAndTheBodyOwningRootPerCollider) {
  scene->gravity = Vec3(0);
  // Called after the gravity is written, so that the zero value is what the module finds in the
  // scene.
  physics.sceneLoaded(*scene);
  GameObject* gate = box("Gate", Vec3(0, 0, 0), Vec3(2, 2, 2), false);
  gate->getComponent<BoxCollider>()->setIsTrigger(true);
  auto* gateLog = gate->addComponent<EventLog>();
  GameObject* car = scene->createObject("Car");
  car->transform().setPosition(Vec3(-6, 0, 0));
  auto* rb = car->addComponent<Rigidbody>();
  // This log sits on the root, which has no collider itself: what it records comes from the child
  // colliders of its body.
  auto* carLog = car->addComponent<EventLog>();
  // Front and rear lie at z = 0.6 and -0.6, both within the gate's 1 m half width, so the two pass
  // into it side by side as the car drives along x.
  box("Front", Vec3(0, 0, 0.6f), Vec3(0.5f), false, car);
  GameObject* rear = box("Rear", Vec3(0, 0, -0.6f), Vec3(0.5f), false, car);
  rb->setVelocity(Vec3(10, 0, 0));
  // At 10 m/s, 0.6 s cover the 6 m to the gate's centre. The colliders reach 0.25 m ahead and
  // enter after 4.75 m, so both are still inside when the exits are tested below.
  frames(30);
  EXPECT_EQ(gateLog->count("trigger-enter Front"), 1);
  EXPECT_EQ(gateLog->count("trigger-enter Rear"), 1);
  EXPECT_EQ(carLog->count("trigger-enter Gate"), 2) << "one per child collider, at the root";
  EXPECT_GT(carLog->count("trigger-stay Gate"), 2);

  rear->setActive(false);  // exit at once, with the rear still there to be named
  // No frame runs between the deactivation and this check: the exit has to be delivered within
  // setActive itself.
  EXPECT_EQ(gateLog->count("trigger-exit Rear"), 1);
  EXPECT_EQ(carLog->count("trigger-exit Gate"), 1) << "the root counts its colliders out too";
  GameObject* front = scene->findByPath("Car/Front");
  scene->destroy(front);
  // Unlike the deactivation above, the destruction is checked after a frame has run.
  frames(1);
  EXPECT_EQ(gateLog->count("trigger-exit Front"), 1);
  // The car, by now without active colliders, would drive on out of the gate. The sum stays at one
  // exit for the rear and one for the front.
  frames(30);
  EXPECT_EQ(gateLog->count("trigger-exit Front") + gateLog->count("trigger-exit Rear"), 2)
      << "no second exit";
}

TEST_F(PhysicsComponents, ContactsCarryThePreImpactVelocityToBothSides) {
  scene->gravity = Vec3(0);
  physics.sceneLoaded(*scene);
  GameObject* wall = box("Wall", Vec3(3, 0, 0), Vec3(1, 4, 4), false);
  // The wall has no body, yet a log on a static collider's object hears of the contact as well.
  auto* wallLog = wall->addComponent<EventLog>();
  GameObject* ball = scene->createObject("Ball");
  auto* rb = ball->addComponent<Rigidbody>();
  ball->addComponent<SphereCollider>();
  auto* ballLog = ball->addComponent<EventLog>();
  rb->setMass(50);
  rb->setVelocity(Vec3(10, 0, 0));
  // The wall's near face is at x = 2.5, so the ball of radius 0.5 touches it after 2 m, or 10
  // frames. The other ten leave room for the event to arrive.
  frames(20);
  // Asserted before the impact is read, because without the event that field would still hold its
  // initial zero.
  ASSERT_EQ(ballLog->count("contact-enter Wall"), 1);
  EXPECT_NEAR(glm::length(ballLog->impact), 10.0f, 0.5f);
  // The velocity is that of the other side relative to the receiver: the ball sees 0 - 10 = -10,
  // the wall sees +10. The sign would be lost if both got the same value.
  EXPECT_LT(ballLog->impact.x, -9.0f) << "the wall comes at the ball";
  EXPECT_GT(ballLog->contactPoints, 0);
  ASSERT_EQ(wallLog->count("contact-enter Ball"), 1);
  EXPECT_GT(wallLog->impact.x, 9.0f);
}

TEST_F(PhysicsComponents, QueriesReturnComponentsAndTheBodyObject) {
  box("Far", Vec3(0, 0, 10), Vec3(2), false);
  GameObject* car = scene->createObject("Car");
  car->transform().setPosition(Vec3(0, 0, 5));
  // Without gravity the car is still at its place after the one frame run before the queries.
  car->addComponent<Rigidbody>()->setUseGravity(false);
  GameObject* bumper = box("Bumper", Vec3(0, 0, -0.5f), Vec3(1), false, car);
  GameObject* hidden = box("Hidden", Vec3(0, 0, 2), Vec3(1), false);
  // This box spans z = 1.5 to 2.5, in front of the car, so the default raycast can reach the
  // bumper just by leaving out layer 2.
  hidden->setLayer(2);
  frames(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit));
  EXPECT_EQ(hit.collider, bumper->getComponent<BoxCollider>());
  // The hit names two objects: its collider belongs to the child, while gameObject() gives the
  // object that carries the body.
  EXPECT_EQ(hit.gameObject(), car);
  EXPECT_EQ(hit.rigidbody, car->getComponent<Rigidbody>());
  std::vector<RaycastHit> all;
  // With the layers opened up, the hidden box, the bumper and the far box are found. The return
  // value is their number, and the nearest comes first.
  EXPECT_EQ(Physics::raycastAll(Vec3(0), Vec3(0, 0, 1), all, 100, Physics::kAllLayers), 3);
  EXPECT_EQ(all[0].collider->gameObject(), hidden);
  std::vector<Collider*> near;
  // The sphere spans z = 4.3 to 4.7, inside the bumper's 4 to 5, and touches nothing else.
  EXPECT_EQ(Physics::overlapSphere(Vec3(0, 0, 4.5f), 0.2f, near), 1);
}

TEST_F(PhysicsComponents, DeactivationKeepsTheVelocity) {
  scene->gravity = Vec3(0);
  physics.sceneLoaded(*scene);
  GameObject* o = box("Puck", Vec3(0), Vec3(1), true);
  auto* rb = o->getComponent<Rigidbody>();
  rb->setVelocity(Vec3(0, 0, 2));
  frames(5);
  o->setActive(false);
  frames(5);
  o->setActive(true);
  EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-4f);
  // Taken after the reactivation, so that the five frames spent inactive don't count: 5 * 0.02 s *
  // 2 m/s = 0.2 m.
  float z = o->transform().position().z;
  frames(5);
  EXPECT_NEAR(o->transform().position().z, z + 0.2f, 1e-3f);
}

TEST_F(PhysicsComponents, WheelCollidersDriveARigidbodyFromTheirFields) {
  box("Ground", Vec3(0, -0.5f, 0), Vec3(400, 1, 400), false)->setTag("Asphalt");
  GameObject* car = scene->createObject("Car");
  car->transform().setPosition(Vec3(0, 0.9f, 0));
  auto* rb = car->addComponent<Rigidbody>();
  rb->setMass(1200);
  box("Body", Vec3(0, 0.3f, 0), Vec3(1.8f, 0.6f, 4), false, car);
  // The order matters below: indices 0 and 1 are at z = 1.3, indices 2 and 3 at z = -1.3.
  std::vector<WheelCollider*> wheels;
  for (Vec3 p :
       {Vec3(0.8f, 0, 1.3f), Vec3(-0.8f, 0, 1.3f), Vec3(0.8f, 0, -1.3f), Vec3(-0.8f, 0, -1.3f)}) {
    GameObject* w = scene->createObject("Wheel", car);
    w->transform().setLocalPosition(p);
    auto* wc = w->addComponent<WheelCollider>();
    wc->radius = 0.35f;
    wc->suspensionSpring = JointSpring{40000, 3000, 0.5f};
    wheels.push_back(wc);
  }
  wheels[0]->configureVehicleSubsteps(5, 12, 12);
  // Two seconds for the car to settle on its suspension. The wheels are placed symmetrically about
  // the centre, so each carries a quarter of the 1200 kg, which is 300.
  frames(100);
  for (WheelCollider* wc : wheels) {
    EXPECT_TRUE(wc->isGrounded());
    EXPECT_NEAR(wc->sprungMass(), 300, 1);
    WheelHit hit;
    ASSERT_TRUE(wc->getGroundHit(hit));
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_TRUE(hit.collider->gameObject()->compareTag("Asphalt"));
  }
  // Two wheels at 300 Nm and a radius of 0.35 m push with about 1700 N, or 1.4 m/s² on 1200 kg:
  // nearly 3 m/s after two seconds, above the 2 m/s asked for.
  wheels[2]->motorTorque = wheels[3]->motorTorque = 300;
  frames(100);
  EXPECT_GT(rb->velocity().z, 2.0f);
  // Wheel 0 gets no motor torque, so it turns because it rolls on the ground. At 2 m/s a 0.35 m
  // wheel makes about 55 turns a minute.
  EXPECT_GT(wheels[0]->rpm(), 50.0f);
  Vec3 p;
  Quat q;
  wheels[0]->getWorldPose(p, q);
  // Brings the world pose back into the car's frame, where the wheel must keep its sideways place
  // of 0.8 and hang below its mount at y = 0.
  Vec3 local = glm::inverse(car->transform().rotation()) * (p - car->transform().position());
  EXPECT_NEAR(local.x, 0.8f, 1e-3f);
  EXPECT_LT(local.y, 0.0f);
}

TEST_F(PhysicsComponents, TerrainCollidesAndIsTheActiveTerrain) {
  GameObject* o = scene->createObject("Land");
  // The terrain extends from its object's position towards +x and +z, so this corner centres the
  // 100 m square on the origin.
  o->transform().setPosition(Vec3(-50, 0, -50));
  auto* terrain = o->addComponent<Terrain>();
  terrain->size = Vec3(100, 10, 100);
  // Sixteen heights form a 4 by 4 grid, as fractions of the terrain's height: 0.2 * 10 m = 2 m.
  std::vector<float> h(16, 0.2f);
  terrain->terrainData()->setSize(terrain->size);
  terrain->terrainData()->setHeights(4, h);
  o->addComponent<TerrainCollider>();
  // Checked before the first frame: adding the component is enough to make it the active one.
  EXPECT_EQ(Terrain::activeTerrain(), terrain);
  frames(1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(Vec3(0, 20, 0), Vec3(0, -1, 0), hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
  EXPECT_NEAR(terrain->sampleHeight(Vec3(0, 0, 0)), 2.0f, 1e-3f);
  // Index 5 is row 1, column 1 of the four by four grid. Samples are 100 / 3 m apart, so it lies
  // at -50 + 33.3 on both axes, where the ray below goes down, and 1.0 stands for the full 10 m.
  h[5] = 1.0f;  // data changed in code: the collider follows at the next step
  terrain->terrainData()->setHeights(4, h);
  frames(1);
  ASSERT_TRUE(Physics::raycast(Vec3(-50 + 100.0f / 3, 20, -50 + 100.0f / 3), Vec3(0, -1, 0), hit));
  EXPECT_NEAR(hit.point.y, 10.0f, 1e-2f);
}

TEST_F(PhysicsComponents, ConfigurableJointHoldsLockedAxesAndDrivesFreeOnes) {
  scene->gravity = Vec3(0);
  physics.sceneLoaded(*scene);
  GameObject* truck = box("Truck", Vec3(0, 0, 0), Vec3(1), true);
  GameObject* trailer = box("Trailer", Vec3(0, 0, -3), Vec3(1), true);
  auto* joint = trailer->addComponent<ConfigurableJoint>();
  joint->connectedBody = truck->getComponent<Rigidbody>();
  // The anchor is in the trailer's own frame: -3 + 1.5 puts the hitch at z = -1.5, which is 1.5 m
  // behind the truck's centre.
  joint->anchor = Vec3(0, 0, 1.5f);
  joint->xMotion = 2;
  joint->yMotion = 0;
  joint->zMotion = 2;
  // Drives act along x and z. The y axis has none, so it must hold by its own setting against the
  // truck's 2 m/s upwards.
  joint->xDrive = joint->zDrive = JointDrive{100000, 2000, 100000};
  truck->getComponent<Rigidbody>()->setVelocity(Vec3(0, 2, 5));  // pulls up and forward
  frames(50);
  // The trailer's hitch (its anchor) stays at the truck's tail, where it was when coupled.
  Vec3 hitch = trailer->transform().position() + trailer->transform().rotation() * Vec3(0, 0, 1.5f);
  Vec3 tail = truck->transform().position() + truck->transform().rotation() * Vec3(0, 0, -1.5f);
  EXPECT_LT(glm::length(hitch - tail), 0.1f);
  EXPECT_GT(trailer->transform().position().z, -2.0f) << "pulled along (from -3)";
  // The bodies stay and just the joint goes. Setting both speeds afresh removes what the coupling
  // had given them: half a second at 5 m/s then adds 2.5 m to a gap of about 3, which a joint
  // still at work would prevent.
  scene->destroy(joint);
  frames(1);
  truck->getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 5));
  trailer->getComponent<Rigidbody>()->setVelocity(Vec3(0));
  frames(25);
  EXPECT_GT(glm::length(truck->transform().position() - trailer->transform().position()), 4.0f)
      << "let go";
}

TEST_F(PhysicsComponents, TheConnectedMassScaleShiftsTheDrivesPullOntoThisBody) {
  // Two equal bodies at rest in free space, a drive pulling them together along z: with the
  // scale s the connected body gains 1/s of this body's speed (it counts s times heavier),
  // and a scale that is not positive counts as 1.
  scene->gravity = Vec3(0);
  physics.sceneLoaded(*scene);
  const struct {
    float scale;
    float ratio;
  } cases[] = {{1, 1}, {5, 0.2f}, {0, 1}};
  // The cases share one scene and leave their bodies in it, so each pair is built 50 m further
  // along x.
  float x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    x += 50;
    GameObject* own = box("Own", Vec3(x, 0, 0), Vec3(1), true);
    GameObject* other = box("Other", Vec3(x, 0, -4), Vec3(1), true);
    auto* joint = own->addComponent<ConfigurableJoint>();
    joint->connectedBody = other->getComponent<Rigidbody>();
    // The target is set by hand at the other body's centre, so the drive begins 4 m away from it
    // and has something to pull on.
    joint->autoConfigureConnectedAnchor = false;
    joint->connectedAnchor = Vec3(0);
    joint->zDrive = JointDrive{5, 0, 100000};  // soft: the pull hardly changes in two steps
    joint->connectedMassScale = c.scale;
    frames(2);
    const float vOwn = own->getComponent<Rigidbody>()->velocity().z;
    const float vOther = other->getComponent<Rigidbody>()->velocity().z;
    // Asserted because the next line divides by this speed.
    ASSERT_LT(vOwn, -0.01f) << "pulled towards the other body";
    // With a scale of 5 the other body must have 1/5 = 0.2 of this body's speed, in the opposite
    // direction, hence the minus sign.
    EXPECT_NEAR(-vOther / vOwn, c.ratio, 0.02f);
  }
}

TEST_F(PhysicsComponents, PrizeWheelSpinsInDegreesAndFollowsItsLocalZAngle) {
  GameObject* wheel = scene->createObject("Wheel");
  auto* rb = wheel->addComponent<Rigidbody2D>();
  rb->angularDrag = 0.5f;
  // The position is frozen but the rotation is left free, so the wheel can spin without a collider
  // or a joint to hold it up.
  rb->constraints = FreezePosition2D;
  frames(1);
  wheel->transform().setLocalEulerAngles(Vec3(0, 0, 123));  // random start angle by the game
  rb->addTorque(500);
  frames(1);
  float speed = rb->angularVelocity();
  EXPECT_GT(speed, 100.0f);
  // The angle written to the transform must survive as the start of the spin: at 200 degrees per
  // second one step gives 123 + 4 = 127. The fmod keeps the expected value in the same single turn
  // as the Euler angle.
  EXPECT_NEAR(wheel->transform().localEulerAngles().z, std::fmod(123 + speed * 0.02f, 360.0f),
              0.5f);
  // One second of drag slows the wheel without stopping it.
  frames(50);
  EXPECT_LT(rb->angularVelocity(), speed);
  EXPECT_GT(rb->angularVelocity(), 0.0f);
  EXPECT_NEAR(wheel->transform().position().y, 0.0f, 1e-5f) << "frozen in place";
}

TEST_F(PhysicsComponents, TwoDimensionalTriggerReportsEnterAndExit) {
  scene->gravity = Vec3(0);
  GameObject* zone = scene->createObject("Zone");
  zone->addComponent<BoxCollider2D>()->isTrigger = true;
  auto* zoneLog = zone->addComponent<EventLog>();
  GameObject* player = scene->createObject("Player");
  player->transform().setPosition(Vec3(-3, 0, 0));
  auto* rb = player->addComponent<Rigidbody2D>();
  // Turns off the pull on this body itself, so that it reaches the zone in a straight line.
  rb->gravityScale = 0;
  player->addComponent<CircleCollider2D>();
  rb->setVelocity(Vec2(5, 0));
  // 5 m/s for 0.6 s cover the 3 m to the zone's centre, so the player is still inside when it is
  // deactivated.
  frames(30);
  EXPECT_EQ(zoneLog->count("trigger2d-enter Player"), 1);
  player->setActive(false);
  // As with the 3D colliders, the exit comes within setActive, before another frame.
  EXPECT_EQ(zoneLog->count("trigger2d-exit Player"), 1);
}

}  // namespace
}  // namespace eng::test
