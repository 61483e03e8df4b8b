// Trigger and contact events: per collider pair, enter / stay / exit, exits when colliders
// leave, the body a child collider belongs to, and the impact velocity from before the step.
#include <gtest/gtest.h>

#include <map>

#include "tests/physics/physics_test_world.h"

namespace eng::test {
namespace {

// Event kinds seen per pair, in order ("E", "S", "X").
void history(const PhysicsWorld& world, std::map<std::pair<uint64_t, uint64_t>, std::string>& h) {
  // The world's list holds the events of its latest step, so this must be called after each step
  // for the history to be complete.
  for (const PhysicsEvent& e : world.events()) {
    char c = e.type == PhysicsEventType::Enter ? 'E' : e.type == PhysicsEventType::Stay ? 'S' : 'X';
    std::string& s = h[{e.a.key(), e.b.key()}];
    // Repeated enters or exits are kept, so that they show up as errors: E S S S X becomes "ESX",
    // while a doubled enter would give "EESX".
    if (s.empty() || s.back() != c || c != 'S') s += c;  // runs of stays collapse to one S
  }
}

// Puts the smaller id first, which is the order the lookups expect of a and b in an event. A key
// in the wrong order would make h[...] insert an empty string, failing both the text and the size
// check.
std::pair<uint64_t, uint64_t> pairKey(const PhysicsCollider& x, const PhysicsCollider& y) {
  return x.id().key() < y.id().key() ? std::make_pair(x.id().key(), y.id().key())
                                     : std::make_pair(y.id().key(), x.id().key());
}

int count(const PhysicsWorld& w, PhysicsEventType type, bool trigger) {
  int n = 0;
  // The comparison yields 0 or 1, so n counts the events that match in both type and trigger flag.
  for (const PhysicsEvent& e : w.events()) n += e.type == type && e.trigger == trigger;
  return n;
}

TEST(PhysicsEvents, EachColliderOfABodyEntersStaysAndExitsATriggerOnItsOwn) {
  TestWorld t;
  t.world.setGravity(Vec3(0));
  PhysicsCollider& trigger = t.staticBox(Vec3(0, 0, 0), Vec3(1, 1, 1));
  trigger.setTrigger(true);
  PhysicsBody& body = t.box(Vec3(-5, 0, 0), Vec3(0.25f, 0.25f, 0.25f));
  PhysicsCollider& second =
      t.addCollider(body, ShapeDesc::box(Vec3(0.25f)), RigidPose{Vec3(0, 0, 0.6f)});
  // Index 0 is the box the body was made with; the second collider was added after it.
  PhysicsCollider& first = *body.collider(0);
  body.setVelocity(Vec3(5, 0, 0));

  std::map<std::pair<uint64_t, uint64_t>, std::string> h;
  int enterSteps = 0;
  // Three seconds at 5 m/s take the body from x = -5 to 10, right through the trigger at -1 to 1,
  // so enter, stay and exit all fall within the loop.
  for (int i = 0; i < 150; ++i) {
    t.world.step(0.02f);
    history(t.world, h);
    // Counts steps, not events: the two colliders are level in x and may enter in the same step,
    // hence at least one below.
    enterSteps += count(t.world, PhysicsEventType::Enter, true) > 0;
  }
  EXPECT_EQ(h[pairKey(trigger, first)], "ESX");
  EXPECT_EQ(h[pairKey(trigger, second)], "ESX");
  EXPECT_EQ(h.size(), 2u);
  EXPECT_GE(enterSteps, 1);
}

TEST(PhysicsEvents, StaticCollidersMovedByTheirPoseTriggerToo) {
  TestWorld t;
  PhysicsCollider& trigger = t.staticBox(Vec3(0, 0, 0), Vec3(1, 1, 1));
  trigger.setTrigger(true);
  PhysicsCollider& door = t.staticBox(Vec3(0, 0, 5), Vec3(0.5f, 1, 0.1f));
  t.world.step(0.02f);
  EXPECT_TRUE(t.world.events().empty());
  // Neither collider has a body, so nothing but this pose change can bring the two together.
  door.setPose(RigidPose{Vec3(0, 0, 0.5f)});
  t.world.step(0.02f);
  ASSERT_EQ(t.world.events().size(), 1u);
  EXPECT_EQ(t.world.events()[0].type, PhysicsEventType::Enter);
  EXPECT_TRUE(t.world.events()[0].trigger);
  t.world.step(0.02f);  // nothing moved: the pair still stays
  ASSERT_EQ(t.world.events().size(), 1u);
  EXPECT_EQ(t.world.events()[0].type, PhysicsEventType::Stay);
}

// The ways a pair can end without its colliders moving apart.
enum class Leave { DisableOther, DestroyOther, DisableTrigger, FlagOtherAsTrigger };

class ExitWhenLeaving : public ::testing::TestWithParam<Leave> {};

TEST_P(ExitWhenLeaving, ThePairExitsOnceAndStopsReporting) {
  TestWorld t;
  t.ground();
  // Spans y = 0.1 to 1.9 and so overlaps the box, which spans 0 to 1.
  PhysicsCollider& trigger =
      t.staticBox(Vec3(0, 1.0f, 0), Vec3(2, 0.9f, 2));  // clear of the ground
  trigger.setTrigger(true);
  PhysicsBody& body = t.box(Vec3(0, 0.5f, 0), Vec3(0.5f));
  PhysicsCollider* other = body.collider(0);
  // Copied now because the collider may be destroyed below, after which its events can still be
  // recognised by id but no longer through the pointer.
  ColliderId otherId = other->id();
  t.run(0.5f);
  ASSERT_EQ(count(t.world, PhysicsEventType::Stay, true), 1);

  switch (GetParam()) {
    case Leave::DisableOther:
      other->setEnabled(false);
      break;
    case Leave::DestroyOther:
      // The list owns the colliders, so erasing the entry destroys this one; from here on the
      // pointer must not be used.
      t.colliders.erase(std::find_if(t.colliders.begin(), t.colliders.end(),
                                     [&](auto& c) { return c.get() == other; }));
      break;
    case Leave::DisableTrigger:
      trigger.setEnabled(false);
      break;
    case Leave::FlagOtherAsTrigger:
      other->setTrigger(true);
      break;
  }
  t.world.step(0.02f);
  int exits = 0, triggerReports = 0;
  for (const PhysicsEvent& e : t.world.events()) {
    // The box also touches the ground, and those contacts are reported in the same list. Both ids
    // must match for an event to belong to this pair.
    bool ours = (e.a == otherId || e.b == otherId) && (e.a == trigger.id() || e.b == trigger.id());
    if (!ours) continue;
    // When the other collider becomes a trigger, both are still there and overlap, so the pair may
    // report again as two triggers. That case is therefore checked for its one exit and not for
    // silence.
    if (e.type == PhysicsEventType::Exit)
      ++exits;
    else if (GetParam() != Leave::FlagOtherAsTrigger)
      ++triggerReports;
  }
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(triggerReports, 0);
  // A further step shows that the exit isn't repeated.
  t.world.step(0.02f);
  for (const PhysicsEvent& e : t.world.events())
    if ((e.a == otherId || e.b == otherId) && (e.a == trigger.id() || e.b == trigger.id())) {
      EXPECT_NE(e.type, PhysicsEventType::Exit) << "exit reported twice";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExitWhenLeaving,
                         ::testing::Values(Leave::DisableOther, Leave::DestroyOther,
                                           Leave::DisableTrigger, Leave::FlagOtherAsTrigger));

TEST(PhysicsEvents, ReEnablingEntersAgain) {
  TestWorld t;
  PhysicsCollider& trigger = t.staticBox(Vec3(0), Vec3(1));
  trigger.setTrigger(true);
  PhysicsCollider& other = t.staticBox(Vec3(0), Vec3(0.2f));
  t.world.step(0.02f);
  ASSERT_EQ(count(t.world, PhysicsEventType::Enter, true), 1);
  // No step runs between the two calls. The pair still has to exit and enter again, in that order,
  // instead of passing as an unbroken stay.
  other.setEnabled(false);
  other.setEnabled(true);
  t.world.step(0.02f);
  ASSERT_EQ(t.world.events().size(), 2u);
  EXPECT_EQ(t.world.events()[0].type, PhysicsEventType::Exit);
  EXPECT_EQ(t.world.events()[1].type, PhysicsEventType::Enter);
}

TEST(PhysicsEvents, EventsNameTheBodyAChildColliderBelongsTo) {
  TestWorld t;
  PhysicsCollider& ground = t.ground();
  ground.setUserData(7);
  PhysicsBody& body = t.box(Vec3(0, 1, 0), Vec3(1, 0.2f, 1), 10);
  body.setUserData(42);
  // Its bottom is 0.6 + 0.5 = 1.1 m below the body's centre, while the box itself ends at 0.2 m
  // below, so the leg is what meets the ground first.
  PhysicsCollider& leg = t.addCollider(body, ShapeDesc::box(Vec3(0.1f, 0.5f, 0.1f)),
                                       RigidPose{Vec3(0.8f, -0.6f, 0.8f)});
  leg.setUserData(99);
  bool seen = false;
  for (int i = 0; i < 100 && !seen; ++i) {
    t.world.step(0.02f);
    for (const PhysicsEvent& e : t.world.events()) {
      if (e.type != PhysicsEventType::Enter) continue;
      // Either collider can be a, depending on the ids, so each check below picks the leg's side
      // first. The collider's own user data (99) and its body's (42) are separate fields.
      bool legIsA = e.a == leg.id();
      ASSERT_TRUE(legIsA || e.b == leg.id());
      EXPECT_EQ(legIsA ? e.bodyUserA : e.bodyUserB, 42u);
      EXPECT_EQ(legIsA ? e.userA : e.userB, 99u);
      EXPECT_EQ(legIsA ? e.bodyUserB : e.bodyUserA, 0u);  // the ground has no body
      ASSERT_GT(e.pointCount, 0u);
      // An event doesn't hold its points; it gives the index of the first one in the world's list,
      // with pointCount of them in use.
      const ContactPointData& p = t.world.contactPoints()[e.firstPoint];
      // The normal points towards collider a, so it is turned round when the leg is b.
      Vec3 towardsLeg = legIsA ? p.normal : -p.normal;
      EXPECT_GT(towardsLeg.y, 0.9f) << "normal points from the ground up to the leg";
      seen = true;
    }
  }
  EXPECT_TRUE(seen);
}

struct ImpactCase {
  const char* name;
  float speedA;  // m/s along +x
  float speedB;  // m/s along +x (0 with a wall)
  bool wall;
};

class ImpactVelocity : public ::testing::TestWithParam<ImpactCase> {};

// The three cases close at 10 m/s: 10 - 0, 5 + 5 and 12 - 2. The gap is 1.5 m to the wall and 2 m
// between the balls, so contact comes within about 10 of the 50 steps.
TEST_P(ImpactVelocity, IsTheClosingSpeedBeforeTheImpact) {
  const ImpactCase& c = GetParam();
  TestWorld t;
  t.world.setGravity(Vec3(0));
  PhysicsBody& a = t.ball(Vec3(-1.5f, 0, 0), 0.5f, 100);
  a.setVelocity(Vec3(c.speedA, 0, 0));
  PhysicsBody* b = nullptr;
  if (c.wall)
    t.staticBox(Vec3(1, 0, 0), Vec3(0.5f, 3, 3));
  else {
    b = &t.ball(Vec3(1.5f, 0, 0), 0.5f, 100);
    b->setVelocity(Vec3(c.speedB, 0, 0));
  }
  // Points into the world's event list. The loop ends once it is set, so no further step replaces
  // the list while it is in use.
  const PhysicsEvent* enter = nullptr;
  for (int i = 0; i < 50 && !enter; ++i) {
    t.world.step(0.02f);
    for (const PhysicsEvent& e : t.world.events())
      if (e.type == PhysicsEventType::Enter && !e.trigger) enter = &e;
  }
  ASSERT_NE(enter, nullptr);
  float closing = std::fabs(c.speedA - c.speedB);
  EXPECT_NEAR(glm::length(enter->relativeVelocity), closing, 0.05f * closing);
  // Seen from a, the other side comes towards it (-x).
  bool aIsA = enter->a == a.collider(0)->id();
  // The event gives the other side's velocity as seen from its collider a. If the ball named a
  // here is the event's b, the sign is turned.
  Vec3 seenByA = aIsA ? enter->relativeVelocity : -enter->relativeVelocity;
  EXPECT_LT(seenByA.x, -0.9f * closing);
  // The solver has already acted: a no longer closes at the impact speed.
  float after = b ? a.velocity().x - b->velocity().x : a.velocity().x;
  EXPECT_LT(after, 0.5f * closing);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImpactVelocity,
                         ::testing::Values(ImpactCase{"wall", 10, 0, true},
                                           ImpactCase{"head_on", 5, -5, false},
                                           ImpactCase{"rear", 12, 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsEvents, ARestingBodyKeepsReportingStayWhileAsleep) {
  TestWorld t;
  t.ground();
  PhysicsBody& box = t.box(Vec3(0, 0.5f, 0), Vec3(0.5f), 5);
  bool slept = false;
  for (int i = 0; i < 400; ++i) {
    t.world.step(0.02f);
    // The first second is left out for the box to settle. After that each step must report exactly
    // one stay, whether the body is awake or asleep.
    if (i > 50) {
      ASSERT_EQ(count(t.world, PhysicsEventType::Stay, false), 1) << "step " << i;
    }
    // Remembers a sleep at any step, to show that the stays above were also counted while the body
    // slept.
    slept = slept || box.isSleeping();
  }
  EXPECT_TRUE(slept);
}

TEST(PhysicsEvents, IgnoredLayersMakeNoPairs) {
  TestWorld t;
  t.world.setIgnoreLayerCollision(3, 4, true);
  PhysicsCollider& trigger = t.staticBox(Vec3(0), Vec3(1));
  trigger.setTrigger(true);
  trigger.setLayer(3);
  PhysicsCollider& other = t.staticBox(Vec3(0), Vec3(0.2f));
  other.setLayer(4);
  t.world.step(0.02f);
  EXPECT_TRUE(t.world.events().empty());
  // The rule is read again at the next step: the pair enters although neither collider has moved
  // or changed.
  t.world.setIgnoreLayerCollision(3, 4, false);
  t.world.step(0.02f);
  EXPECT_EQ(count(t.world, PhysicsEventType::Enter, true), 1);
}

}  // namespace
}  // namespace eng::test
