// Sequences (coroutines) and repeating timers under time scale, deactivation and destruction.
#include <gtest/gtest.h>

#include "tests/core/test_components.h"

using eng::Engine;
using eng::GameObject;
using eng::Sequence;

namespace {

class Owner : public eng::Component {
  ENG_COMPONENT(Owner, eng::Component)
 public:
  std::vector<std::string> log;
  int timerFires = 0;
  bool scheduleInAwake = false;
  bool firedInsideAwake = false;
  void awake() override {
    if (scheduleInAwake) {
      // The zero delay makes the timer due at once. Reading the count straight after shows whether
      // it fired inside this call instead of waiting for the timer pass.
      invokeRepeating([this] { ++timerFires; }, 0, 0.5f);
      firedInsideAwake = timerFires > 0;
    }
  }
};

// Goes through a timed wait, a frame wait and an end-of-frame wait, logging after each, so the
// length of the log tells how far it got. The owner is held by plain pointer and must outlive the
// sequence.
Sequence steps(Owner* o) {
  o->log.push_back("first");
  co_await eng::wait(0.5f);
  o->log.push_back("after wait");
  co_await eng::nextFrame();
  o->log.push_back("next frame");
  co_await eng::endOfFrame();
  o->log.push_back("end of frame");
}

// Never ends by itself. The counter goes up once when the sequence starts and once per resume, so
// it reads one more than the frames run since.
Sequence frames(Owner* o, int* counter) {
  for (;;) {
    ++*counter;
    co_await eng::nextFrame();
  }
}

// A wait of 1 ms is far shorter than a 16.7 ms frame, so catching up on every elapsed wait would
// give many steps per frame instead of one.
Sequence tinyWaits(int* counter) {
  for (;;) {
    ++*counter;
    co_await eng::wait(0.001f);
  }
}

class Sequences : public ::testing::Test {
 protected:
  Engine engine;
  // Each initializer uses the member above it, so the order engine, scene, owner must stay.
  eng::Scene& scene = engine.newScene("Test");
  Owner* owner = scene.createObject("O")->addComponent<Owner>();
  void frame() { engine.frame(1 / 60.0f); }
};

TEST_F(Sequences, FirstStepRunsAtOnceThenWaitsResumeInOrder) {
  owner->startSequence(steps(owner));
  EXPECT_EQ(owner->log, std::vector<std::string>{"first"});
  // Stops short of the 0.5 s wait; the loop below then goes frame by frame to catch the resume,
  // giving up at 1 s if it never comes.
  engine.runFor(0.45f);
  EXPECT_EQ(owner->log.size(), 1u);
  while (owner->log.size() < 2 && eng::Time::time() < 1.0) frame();
  EXPECT_GE(eng::Time::time(), 0.5);
  EXPECT_EQ(owner->log.back(), "after wait") << "the frame wait holds it until the next frame";
  frame();
  // Resumed from the frame wait, then the end-of-frame wait of that same frame.
  EXPECT_EQ(owner->log,
            (std::vector<std::string>{"first", "after wait", "next frame", "end of frame"}));
  EXPECT_EQ(owner->runningSequenceCount(), 0u);
}

TEST_F(Sequences, TimeScaleZeroFreezesTimedWaitsButNotFrameWaits) {
  int frameCount = 0;
  owner->startSequence(steps(owner));
  owner->startSequence(frames(owner, &frameCount));
  eng::Time::setTimeScale(0);
  engine.runFor(2.0f);
  EXPECT_EQ(owner->log.size(), 1u) << "timed wait frozen";
  // The first step plus 120 frames in 2 s at 60 per second.
  EXPECT_EQ(frameCount, 121) << "frame waits keep running while paused";
  eng::Time::setTimeScale(1);
  engine.runFor(0.6f);
  EXPECT_EQ(owner->log[1], "after wait");
}

TEST_F(Sequences, AWaitResumesAtMostOncePerFrame) {
  int n = 0;
  owner->startSequence(tinyWaits(&n));
  engine.runFor(1.0f);
  EXPECT_EQ(n, 61);  // the first step, then one per frame
}

TEST_F(Sequences, StopWhenTheObjectIsDeactivatedOrTheComponentDisabled) {
  int n = 0;
  owner->startSequence(frames(owner, &n));
  frame();
  owner->gameObject()->setActive(false);
  // Read after the stop and before the reactivation, so a sequence that was only paused would show
  // up as a higher count.
  int atStop = n;
  owner->gameObject()->setActive(true);
  engine.runFor(0.5f);
  EXPECT_EQ(n, atStop) << "reactivation does not restart a stopped sequence";
  EXPECT_EQ(owner->runningSequenceCount(), 0u);

  owner->startSequence(frames(owner, &n));
  owner->setEnabled(false);
  atStop = n;
  engine.runFor(0.2f);
  EXPECT_EQ(n, atStop);
}

TEST_F(Sequences, CannotStartOnAnInactiveObject) {
  owner->gameObject()->setActive(false);
  int n = 0;
  // An id of 0 means nothing was started; not even the first step runs, so n stays 0.
  EXPECT_EQ(owner->startSequence(frames(owner, &n)), 0u);
  EXPECT_EQ(n, 0);
}

TEST_F(Sequences, SeveralInstancesRunIndependentlyAndStopByIdOrWithTheirComponent) {
  int a = 0, b = 0;
  uint64_t ida = owner->startSequence(frames(owner, &a));
  owner->startSequence(frames(owner, &b));
  frame();
  owner->stopSequence(ida);
  engine.runFor(0.1f);
  // The first step and one frame give 2 for a, which then stops; b goes on for the 6 frames of 0.1
  // s and reaches 8.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 8);
  eng::destroy(owner);
  frame();
  // Read one frame after destroy, so the test leaves open whether b still steps in the frame of
  // the destruction itself.
  int bAtDestroy = b;
  frame();
  EXPECT_EQ(b, bAtDestroy);
}

Sequence stopsItself(Owner* o) {
  o->log.push_back("before");
  // The body is still executing here, so its coroutine frame must stay alive until the next
  // co_await, where it is suspended for good.
  o->gameObject()->setActive(false);  // stops this very sequence
  co_await eng::nextFrame();
  o->log.push_back("never");
}

TEST_F(Sequences, ASequenceThatDeactivatesItsOwnerEndsSafely) {
  owner->startSequence(stopsItself(owner));
  owner->gameObject()->setActive(true);
  engine.runFor(0.2f);
  EXPECT_EQ(owner->log, std::vector<std::string>{"before"});
}

TEST_F(Sequences, WaitUntilResumesWhenTheConditionHolds) {
  bool ready = false;
  // The owner and the flag are parameters because those are copied into the coroutine frame, while
  // captures would stay behind in the lambda object.
  auto seq = [](Owner* o, bool* flag) -> Sequence {
    co_await eng::waitUntil([flag] { return *flag; });
    o->log.push_back("ready");
  };
  owner->startSequence(seq(owner, &ready));
  engine.runFor(0.2f);
  EXPECT_TRUE(owner->log.empty());
  ready = true;
  frame();
  EXPECT_EQ(owner->log, std::vector<std::string>{"ready"});
}

class Timers : public ::testing::Test {
 protected:
  Engine engine;
  eng::Scene& scene = engine.newScene("Test");
};

TEST_F(Timers, ScheduledAtOnceFiresAtTheNextTimerPassNotInsideTheCallback) {
  GameObject* o = scene.createObject("T");
  // Made inactive before the component is added, which holds awake back until scheduleInAwake has
  // been set.
  o->setActive(false);
  auto* owner = o->addComponent<Owner>();
  owner->scheduleInAwake = true;
  o->setActive(true);
  EXPECT_FALSE(owner->firedInsideAwake);
  EXPECT_EQ(owner->timerFires, 0);
  engine.frame(1 / 60.0f);
  EXPECT_EQ(owner->timerFires, 1);
  engine.runFor(1.0f);
  EXPECT_EQ(owner->timerFires, 3);  // at 0, 0.5 and 1.0 s
}

TEST_F(Timers, DoNotFireWhilePausedOrWhileTheObjectIsInactive) {
  auto* owner = scene.createObject("T")->addComponent<Owner>();
  int fires = 0;
  owner->invokeRepeating([&] { ++fires; }, 1.0f, 1.0f);
  eng::Time::setTimeScale(0);
  engine.runFor(3.0f);
  EXPECT_EQ(fires, 0);
  eng::Time::setTimeScale(1);
  owner->gameObject()->setActive(false);
  engine.runFor(3.0f);
  EXPECT_EQ(fires, 0);
  owner->gameObject()->setActive(true);
  // Long enough for the firing due after 1 s of active time and too short for the second at 2 s.
  engine.runFor(1.05f);
  EXPECT_EQ(fires, 1) << "the inactive time did not count towards the first firing";
  owner->cancelAllInvokes();
  engine.runFor(2.0f);
  EXPECT_EQ(fires, 1);
}

}  // namespace
