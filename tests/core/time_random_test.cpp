// Clocks and the seeded random source.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "engine/core/core.h"

namespace {

TEST(Time, MaximumFrameTimeCapsALongFrameAndUnscaledTimeRunsWhilePaused) {
  eng::Engine engine;
  engine.newScene("T");
  // The 2 s frame is cut to 1/3 s. The cap holds for the real-time clock too, which reads 1/3 +
  // 0.1 below and not 2.1.
  engine.frame(2.0f);
  EXPECT_NEAR(eng::Time::time(), 1.0 / 3.0, 1e-6);
  eng::Time::setTimeScale(0);
  engine.frame(0.1f);
  EXPECT_EQ(eng::Time::deltaTime(), 0.0f);
  EXPECT_NEAR(eng::Time::realtimeSinceStartup(), 1.0 / 3.0 + 0.1, 1e-6);
  EXPECT_EQ(eng::Time::frameCount(), 2);
}

TEST(Time, FixedStepOutsideItsRangeIsRejected) {
  eng::LogCapture log;
  eng::Time::setFixedDeltaTime(0.02f);
  // 5 and 0 are both refused, each with one log entry, and the accepted 0.02 stays in force.
  eng::Time::setFixedDeltaTime(5.0f);
  eng::Time::setFixedDeltaTime(0.0f);
  EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(log.entries().size(), 2u);
}

TEST(Random, IntegerRangeExcludesTheTopAndFloatRangeIncludesBothEnds) {
  // A fixed seed makes the run repeatable; 2000 draws are ample to meet all four values -1, 0, 1
  // and 2.
  eng::Random::seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int r = eng::Random::range(-1, 3);
    ASSERT_GE(r, -1);
    ASSERT_LT(r, 3);
    seen.insert(r);
    float f = eng::Random::range(-0.4f, 0.4f);
    ASSERT_GE(f, -0.4f);
    ASSERT_LE(f, 0.4f);
  }
  EXPECT_EQ(seen.size(), 4u);
  // With equal ends there is nothing to choose from, and the result is that end itself.
  EXPECT_EQ(eng::Random::range(5, 5), 5);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  eng::Random::seed(42);
  std::vector<uint32_t> a, b;
  for (int i = 0; i < 10; ++i) a.push_back(eng::Random::nextU32());
  eng::Random::seed(42);
  for (int i = 0; i < 10; ++i) b.push_back(eng::Random::nextU32());
  EXPECT_EQ(a, b);
}

}  // namespace

namespace {

TEST(Engine, TasksPostedFromAnotherThreadRunAtTheNextFrameOnTheMainThread) {
  eng::Engine engine;
  engine.newScene("T");
  std::thread::id ranOn;
  std::thread worker([&] { engine.post([&] { ranOn = std::this_thread::get_id(); }); });
  // The join makes the reads of ranOn below free of a race with the worker.
  worker.join();
  // A default id stands for no thread, so the task has been queued but not run.
  EXPECT_EQ(ranOn, std::thread::id());
  engine.frame(1 / 60.0f);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Application, OpensOnlyWebAndMailAddresses) {
  std::vector<std::string> opened;
  eng::Application::setOpenUrlHandler([&](const std::string& u) { opened.push_back(u); });
  eng::LogCapture log;
  eng::Application::openUrl("https://example.org/game");
  // Neither of these two schemes reaches the handler, and each leaves one log entry.
  eng::Application::openUrl("file:///etc/passwd");
  eng::Application::openUrl("javascript:alert(1)");
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/game"});
  EXPECT_EQ(log.entries().size(), 2u);
  // The handler refers to the local vector, so it is removed before the vector goes away.
  eng::Application::setOpenUrlHandler(nullptr);
}

}  // namespace
