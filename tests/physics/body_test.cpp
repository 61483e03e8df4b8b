// Rigid bodies: drag rule, force modes, centre of mass, teleports, interpolation, kinematic
// motion, constraints, depenetration limit and continuous collision detection.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/physics/physics_test_world.h"

namespace eng::test {
namespace {

// With gravity off, drag alone changes the velocity. For drag 3 and a 0.02 s step the divisor is
// 1.06, so 10 becomes 9.434 and the spin of 5 becomes 4.717; drag 0 must leave both as they were.
TEST(PhysicsBody, DragScalesVelocityByOneOverOnePlusDragTimesStep) {
  for (float drag : {0.0f, 0.5f, 3.0f}) {
    TestWorld t;
    t.world.setGravity(Vec3(0));
    PhysicsBody& b = t.ball(Vec3(0), 0.5f);
    b.setDrag(drag);
    b.setAngularDrag(drag);
    // Well above the spin of 5, so the cap cannot alter the figure under test.
    b.setMaxAngularVelocity(100);
    b.setVelocity(Vec3(10, 0, 0));
    b.setAngularVelocity(Vec3(0, 5, 0));
    t.world.step(0.02f);
    EXPECT_NEAR(b.velocity().x, 10.0f / (1.0f + drag * 0.02f), 1e-4f) << drag;
    EXPECT_NEAR(b.angularVelocity().y, 5.0f / (1.0f + drag * 0.02f), 1e-4f) << drag;
  }
}

// One row of the force-mode table. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits and underscores.
struct ForceCase {
  const char* name;
  ForceMode mode;
  float mass;
  float expectedVelocity;  // after one 0.02 s step with a push of 10 along x
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, ApplyAtTheNextStep) {
  const ForceCase& c = GetParam();
  TestWorld t;
  t.world.setGravity(Vec3(0));
  PhysicsBody& b = t.ball(Vec3(0), 0.5f, c.mass);
  // Drag and the spin cap are taken out of play, so that the spin depends on the torque alone.
  b.setAngularDrag(0);
  b.setMaxAngularVelocity(1000);
  b.addForce(Vec3(10, 0, 0), c.mode);
  b.addTorque(Vec3(0, 10, 0), c.mode);
  EXPECT_EQ(b.velocity().x, 0.0f) << "nothing happens before the step";
  t.world.step(0.02f);
  EXPECT_NEAR(b.velocity().x, c.expectedVelocity, 1e-4f);
  float inertia = b.inertiaTensor().y;
  // Force and torque have the same size, 10, so velocity × mass gives back the impulse that also
  // acts as the angular one: for Force, 0.1 × 2 = 0.2 = 10 × 0.02, then divided by the inertia.
  // The other two modes ignore mass and inertia, so spin and velocity are equal.
  float expectedSpin = (c.mode == ForceMode::Force || c.mode == ForceMode::Impulse)
                           ? c.expectedVelocity * c.mass / inertia
                           : c.expectedVelocity;
  // The tolerance is absolute up to a spin of 1 and relative above it, because float error grows
  // with the value.
  EXPECT_NEAR(b.angularVelocity().y, expectedSpin, 1e-3f * std::max(1.0f, expectedSpin));
  // Nothing is pushed this time. If the force were kept, the Force case would reach 0.2 here
  // instead of staying at 0.1.
  t.world.step(0.02f);
  EXPECT_NEAR(b.velocity().x, c.expectedVelocity, 1e-4f) << "accumulators are cleared by the step";
}

// With a mass of 2 the four modes give 0.1, 0.2, 5 and 10, so mixing up any two of them fails; a
// mass of 1 would hide the difference between modes that divide by it and modes that don't.
INSTANTIATE_TEST_SUITE_P(
    Cases, ForceModes,
    ::testing::Values(ForceCase{"force", ForceMode::Force, 2, 10.0f / 2 * 0.02f},
                      ForceCase{"acceleration", ForceMode::Acceleration, 2, 10.0f * 0.02f},
                      ForceCase{"impulse", ForceMode::Impulse, 2, 10.0f / 2},
                      ForceCase{"velocity_change", ForceMode::VelocityChange, 2, 10.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsBody, ForceAtAPositionAlsoTurnsTheBody) {
  TestWorld t;
  t.world.setGravity(Vec3(0));
  PhysicsBody& b = t.box(Vec3(0), Vec3(1, 0.5f, 2), 10);
  b.setAngularDrag(0);
  // The impulse acts 1 m ahead of the centre of mass. Its linear part is the same as for a central
  // push: 100 / 10 kg = 10 m/s.
  b.addForceAtPosition(Vec3(100, 0, 0), Vec3(0, 0, 1), ForceMode::Impulse);
  t.world.step(0.02f);
  EXPECT_NEAR(b.velocity().x, 10.0f, 1e-4f);
  // r x F = (0,0,1) x (100,0,0) = (0,100,0): turns about +y.
  EXPECT_NEAR(b.angularVelocity().y, 100.0f / b.inertiaTensor().y, 1e-3f);
  // The spin adds nothing at the centre of mass, as the arm there is zero, so the point velocity
  // equals the body's velocity although it is turning.
  EXPECT_NEAR(glm::length(b.pointVelocity(b.worldCenterOfMass()) - b.velocity()), 0.0f, 1e-5f);
}

TEST(PhysicsBody, CentreOfMassIsWritableAndKeepsTheObjectWhereItIs) {
  TestWorld t;
  t.world.setGravity(Vec3(0));
  PhysicsBody& b = t.box(Vec3(3, 1, 0), Vec3(1, 0.5f, 2), 100);
  EXPECT_NEAR(glm::length(b.centerOfMass()), 0.0f, 1e-5f);
  Vec3 inertiaAtCentre = b.inertiaTensor();
  // The centre is given in the body's own frame: (3, 1, 0) + (0, -0.4, 1) puts it at (3, 0.6, 1)
  // in the world, while the pose must not move.
  b.setCenterOfMass(Vec3(0, -0.4f, 1));
  EXPECT_FALSE(b.automaticCenterOfMass());
  EXPECT_NEAR(glm::length(b.pose().position - Vec3(3, 1, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(b.worldCenterOfMass() - Vec3(3, 0.6f, 1)), 0.0f, 1e-5f);
  // By the parallel-axis rule the moment about x grows by mass × squared distance, 100 × (0.4² +
  // 1²) = 116.
  EXPECT_GT(b.inertiaTensor().x, inertiaAtCentre.x)
      << "moments about an off-centre point are larger";
  // Spinning about the new centre: that point stays, the object origin circles it.
  b.setAngularVelocity(Vec3(0, 2, 0));
  b.setAngularDrag(0);
  // Half a second at 2 rad/s turns the body by 1 rad. The origin lies 1 m from the spin axis, so
  // it ends about 2 × sin(0.5) = 0.96 m from where it was, well over the 0.5 checked below.
  for (int i = 0; i < 25; ++i) t.world.step(0.02f);
  EXPECT_NEAR(glm::length(b.worldCenterOfMass() - Vec3(3, 0.6f, 1)), 0.0f, 1e-3f);
  EXPECT_GT(glm::length(b.pose().position - Vec3(3, 1, 0)), 0.5f);
  // Adding a collider keeps a hand-set centre; resetting returns to the automatic one.
  t.addCollider(b, ShapeDesc::sphere(0.5f), RigidPose{Vec3(0, 0, -3)});
  // The sphere at z = -3 would pull an automatic centre backwards, so an unchanged z of 1 shows
  // that the centre was not recomputed; after the reset that pull must show as a negative z.
  EXPECT_NEAR(glm::length(b.centerOfMass() - Vec3(0, -0.4f, 1)), 0.0f, 1e-5f);
  b.resetCenterOfMass();
  EXPECT_LT(b.centerOfMass().z, 0.0f);
}

TEST(PhysicsBody, WritingThePoseTeleportsAndKeepsVelocity) {
  TestWorld t;
  t.world.setGravity(Vec3(0));
  PhysicsBody& b = t.ball(Vec3(0), 0.5f);
  b.setInterpolation(RigidbodyInterpolation::Interpolate);
  b.setVelocity(Vec3(4, 0, 0));
  // Gives the body a history to blend from; without earlier steps a smear could not show.
  t.run(0.1f);
  Quat turned = glm::angleAxis(1.0f, Vec3(0, 1, 0));
  b.setPose(RigidPose{Vec3(100, 5, 0), turned});
  EXPECT_NEAR(b.velocity().x, 4.0f, 1e-5f);
  // The teleport must replace both ends of the blend. With the old pose near x = 0.4 still in use,
  // the body would be drawn near x = 50.
  t.world.setInterpolationAlpha(0.5f);
  EXPECT_NEAR(glm::length(b.renderPose().position - Vec3(100, 5, 0)), 0.0f, 1e-4f)
      << "no smear across a teleport";
  t.world.step(0.02f);
  // One step at 4 m/s adds 0.08, so blending works again between 100 and 100.08.
  EXPECT_NEAR(b.pose().position.x, 100.08f, 1e-4f);
  EXPECT_NEAR(b.renderPose().position.x, 100.04f, 1e-4f) << "halfway between the last two steps";
  EXPECT_NEAR(b.velocity().x, 4.0f, 1e-5f);
}

TEST(PhysicsBody, RenderPoseFollowsTheInterpolationMode) {
  struct Case {
    RigidbodyInterpolation mode;
    float expected;  // x at alpha 0.25 after two steps at 10 m/s from x = 0
  };
  // The steps put the body at 0, 0.2 and 0.4. None shows the last pose, 0.4; Interpolate goes a
  // quarter of the way from 0.2 to 0.4, which is 0.25; Extrapolate runs a quarter step past the
  // last pose, 0.4 + 0.25 × 0.2 = 0.45.
  for (Case c :
       {Case{RigidbodyInterpolation::None, 0.4f}, Case{RigidbodyInterpolation::Interpolate, 0.25f},
        Case{RigidbodyInterpolation::Extrapolate, 0.45f}}) {
    TestWorld t;
    t.world.setGravity(Vec3(0));
    PhysicsBody& b = t.ball(Vec3(0), 0.5f);
    b.setInterpolation(c.mode);
    b.setVelocity(Vec3(10, 0, 0));
    t.run(0.04f);
    t.world.setInterpolationAlpha(0.25f);
    EXPECT_NEAR(b.renderPose().position.x, c.expected, 1e-4f) << int(c.mode);
  }
}

TEST(PhysicsBody, KinematicBodiesMoveByPoseAndPushOthers) {
  TestWorld t;
  t.world.setGravity(Vec3(0));
  PhysicsBody& pusher = t.box(Vec3(0), Vec3(0.5f), 10);
  pusher.setKinematic(true);
  // The ball's near side is at 1.1 and the pusher's face at 0.5, so they meet after about six of
  // the 25 moves.
  PhysicsBody& ball = t.ball(Vec3(1.6f, 0, 0), 0.5f, 1);
  // A kinematic body must ignore forces; the exact position and velocity below would show it if
  // this one counted.
  pusher.addForce(Vec3(1000, 0, 0));
  for (int i = 1; i <= 25; ++i) {
    pusher.movePose(RigidPose{Vec3(0.1f * float(i), 0, 0)});
    t.world.step(0.02f);
  }
  EXPECT_NEAR(pusher.pose().position.x, 2.5f, 1e-4f);
  // The velocity comes from the pose targets: 0.1 m per 0.02 s step is 5 m/s.
  EXPECT_NEAR(pusher.velocity().x, 5.0f, 1e-3f);
  EXPECT_GT(ball.velocity().x, 3.0f);
}

TEST(PhysicsBody, FrozenRotationIgnoresTorque) {
  TestWorld t;
  t.world.setGravity(Vec3(0));
  PhysicsBody& b = t.box(Vec3(0), Vec3(0.5f), 1);
  b.setConstraints(FreezeRotation | FreezePositionY);
  b.addTorque(Vec3(10, 10, 10), ForceMode::Impulse);
  // Pushes along x and y alike, so one step shows that the free axis moves and the frozen one
  // doesn't. VelocityChange ignores mass, hence exactly 1 along x.
  b.addForce(Vec3(1, 1, 0), ForceMode::VelocityChange);
  t.world.step(0.02f);
  EXPECT_EQ(glm::length(b.angularVelocity()), 0.0f);
  EXPECT_NEAR(b.velocity().x, 1.0f, 1e-5f);
  EXPECT_EQ(b.velocity().y, 0.0f);
}

TEST(PhysicsBody, DepenetrationSpeedIsCapped) {
  // Each call builds its own world, so the two limits are compared from the same starting depth.
  auto pushOut = [](float limit) {
    TestWorld t;
    t.world.setGravity(Vec3(0));
    t.staticBox(Vec3(0, -1, 0), Vec3(10, 1, 10));
    PhysicsBody& b = t.box(Vec3(0, 0.1f, 0), Vec3(0.5f), 10);  // 0.4 m deep in the floor
    b.setMaxDepenetrationVelocity(limit);
    float fastest = 0;
    for (int i = 0; i < 30; ++i) {
      Vec3 before = b.pose().position;
      t.world.step(0.02f);
      // Speed is taken from the change of pose rather than from velocity(), so the push-out is
      // measured however the solver applies it.
      fastest = std::max(fastest, (b.pose().position.y - before.y) / 0.02f);
    }
    return fastest;
  };
  float capped = pushOut(1.0f);
  EXPECT_LE(capped, 1.05f);
  // The lower bound rules out a body that simply stays stuck. At 1 m/s the 0.4 m takes about 0.4 s
  // of the 0.6 s simulated.
  EXPECT_GT(capped, 0.5f);
  // With practically no limit the same overlap must resolve faster, which shows that the cap held
  // the first run back.
  EXPECT_GT(pushOut(1e32f), 2.0f);
}

TEST(PhysicsBody, ContinuousDetectionStopsFastBodiesAtThinWalls) {
  auto passes = [](CollisionDetectionMode mode) {
    TestWorld t;
    t.world.setGravity(Vec3(0));
    t.staticBox(Vec3(0, 0, 5), Vec3(2, 2, 0.05f));
    PhysicsBody& b = t.ball(Vec3(0), 0.1f, 1);
    b.setCollisionDetectionMode(mode);
    // At 300 m/s the ball covers 6 m in a 0.02 s step, from z = 0 to 6, while the wall spans only
    // 4.95 to 5.05: no step ends in contact with it.
    b.setVelocity(Vec3(0, 0, 300));
    t.run(0.1f);
    return b.pose().position.z > 5.0f;
  };
  // The discrete case has to pass through; otherwise the setup would not show that the continuous
  // mode does the stopping.
  EXPECT_TRUE(passes(CollisionDetectionMode::Discrete));
  EXPECT_FALSE(passes(CollisionDetectionMode::ContinuousDynamic));
}

TEST(PhysicsBody, GravityCanBeSwitchedOffPerBody) {
  TestWorld t;
  PhysicsBody& floating = t.ball(Vec3(0), 0.5f);
  floating.setUseGravity(false);
  PhysicsBody& falling = t.ball(Vec3(5, 0, 0), 0.5f);
  t.run(1.0f);
  EXPECT_EQ(floating.pose().position.y, 0.0f);
  // Velocity gains g × time whatever the step size, so one second gives -9.81. The balls are 5 m
  // apart and cannot touch.
  EXPECT_NEAR(falling.velocity().y, -9.81f, 1e-3f);
}

TEST(PhysicsBody, BadValuesAreLoggedAndIgnored) {
  TestWorld t;
  PhysicsBody& b = t.ball(Vec3(0), 0.5f, 3);
  // Starts after the body is made, so the count below covers just the four bad calls that follow.
  LogCapture log;
  float nan = std::nanf("");
  b.setMass(-1);
  b.setVelocity(Vec3(nan));
  b.addForce(Vec3(nan, 0, 0));
  b.setPose(RigidPose{Vec3(nan)});
  EXPECT_EQ(b.mass(), 3.0f);
  EXPECT_EQ(glm::length(b.velocity()), 0.0f);
  EXPECT_GE(log.entries().size(), 4u);
  // A negative or NaN step must be refused before it is counted, so the step count stays at zero.
  t.world.step(-1);
  t.world.step(nan);
  EXPECT_EQ(t.world.stepCount(), 0u);
}

TEST(PhysicsWorldLifetime, OwnersMayOutliveTheWorld) {
  auto world = std::make_unique<PhysicsWorld>();
  auto body = std::make_unique<PhysicsBody>(*world, RigidPose{});
  auto collider = std::make_unique<PhysicsCollider>(*world, ShapeDesc::box(Vec3(1)));
  collider->attach(body.get());
  world->step(0.02f);
  // The world goes first while the collider is still attached to the body. The calls after this
  // must work without it, and the collider is then destroyed before the body it was attached to.
  world.reset();
  body->setVelocity(Vec3(1));
  collider->setEnabled(false);
  collider.reset();
  body.reset();
  // There is no value to compare: the test passes by getting here without a crash.
  SUCCEED();
}

}  // namespace
}  // namespace eng::test
