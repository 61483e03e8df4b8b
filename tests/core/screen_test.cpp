// The Screen facade: an ascending resolution list (headless too), changes applied through the
// backend once, and the quit callbacks run once whatever the way out.
#include "engine/core/screen.h"

#include <gtest/gtest.h>

#include "engine/core/core.h"

using eng::DisplayMode;
using eng::Screen;

namespace {

// Stands in for a real display and keeps what the last accepted call set, so tests can compare it
// with what Screen reports. The modes are out of order, repeat 1920 x 1080 at 60 and hold an empty
// 0 x 0 one: six entries, of which four are expected back.
struct FakeScreen : eng::ScreenBackend {
  std::vector<DisplayMode> modes = {{1920, 1080, 60}, {800, 600, 60},    {1920, 1080, 60},
                                    {1280, 720, 60},  {1920, 1080, 144}, {0, 0, 0}};
  DisplayMode now{1280, 720, 60};
  bool full = false, cursor = true, refuse = false;
  int vsync = 0, fullScreenCalls = 0;
  std::vector<DisplayMode> displayModes() const override { return modes; }
  DisplayMode current() const override { return now; }
  bool applyResolution(int w, int h, bool fs) override {
    if (refuse) return false;
    now = {w, h, 60};
    full = fs;
    return true;
  }
  bool applyFullScreen(bool fs) override {
    ++fullScreenCalls;
    if (refuse) return false;
    full = fs;
    return true;
  }
  void applyCursorVisible(bool v) override { cursor = v; }
  int applyVSyncCount(int c) override { return vsync = std::min(c, 1); }  // no 2 here
};

class ScreenTest : public ::testing::Test {
 protected:
  // Screen's state is static and outlives a test, so it is reset on both sides to keep a size or a
  // backend out of the next one.
  void SetUp() override { Screen::reset(); }
  void TearDown() override { Screen::reset(); }
};

TEST_F(ScreenTest, HeadlessScreenListsCommonSizesAscendingAndRemembersChanges) {
  auto list = Screen::resolutions();
  // Fatal, since list[7] below would read past the end of a shorter list.
  ASSERT_GE(list.size(), 8u) << "the full options menu defaults to entry 7";
  EXPECT_EQ(list.front(), (DisplayMode{640, 480, 0}));
  EXPECT_EQ(list.back(), (DisplayMode{1920, 1080, 0})) << "menus take the last as the largest";
  EXPECT_EQ(list[7], list.back());
  EXPECT_TRUE(Screen::setResolution(1600, 900, true));
  EXPECT_EQ(Screen::width(), 1600);
  EXPECT_EQ(Screen::height(), 900);
  EXPECT_TRUE(Screen::fullScreen());
  eng::LogCapture log;
  // A zero, a negative and an oversized side are each refused; the oversized one must also leave
  // exactly one log line naming the size.
  for (auto [w, h] : {std::pair{0, 900}, std::pair{1600, -1}, std::pair{100000, 900}})
    EXPECT_FALSE(Screen::setResolution(w, h, false));
  EXPECT_EQ(Screen::width(), 1600) << "a refused size changes nothing";
  EXPECT_EQ(log.count("Screen: refused resolution 100000 x 900"), 1);
  // With no backend the count stays within 0 to 2: 7 becomes 2 and -1 becomes 0.
  EXPECT_EQ(Screen::setVSyncCount(7), 2);
  EXPECT_EQ(Screen::setVSyncCount(-1), 0);
}

TEST_F(ScreenTest, BackendListIsSortedWithoutDuplicatesAndChangesGoThroughItOnce) {
  // Both are set before the backend and opposite to the fake's defaults, so the checks below pass
  // only if setBackend hands the state over.
  Screen::setCursorVisible(false);
  Screen::setFullScreen(true);
  FakeScreen fake;
  Screen::setBackend(&fake);
  // What was in force reaches the new backend.
  EXPECT_FALSE(fake.cursor);
  EXPECT_TRUE(fake.full);
  std::vector<DisplayMode> expected = {
      {800, 600, 60}, {1280, 720, 60}, {1920, 1080, 60}, {1920, 1080, 144}};
  EXPECT_EQ(Screen::resolutions(), expected);
  EXPECT_EQ(Screen::currentResolution(), (DisplayMode{1280, 720, 60}));

  // Drops any calls made while the backend was being set, so that only the next line's call can
  // count.
  fake.fullScreenCalls = 0;
  EXPECT_TRUE(Screen::setFullScreen(true));  // already: nothing to do
  EXPECT_EQ(fake.fullScreenCalls, 0);
  EXPECT_TRUE(Screen::setFullScreen(false));
  EXPECT_FALSE(fake.full);
  fake.refuse = true;
  EXPECT_FALSE(Screen::setFullScreen(true));
  EXPECT_FALSE(Screen::fullScreen()) << "a refused change reads back as not made";
  EXPECT_FALSE(Screen::setResolution(1920, 1080, true));
  EXPECT_EQ(Screen::width(), 1280);
  fake.refuse = false;
  EXPECT_TRUE(Screen::setResolution(1920, 1080, true));
  EXPECT_EQ(Screen::width(), 1920);
  EXPECT_TRUE(Screen::fullScreen());
  // The fake grants min(2, 1) = 1, and Screen keeps that answer rather than the request.
  EXPECT_EQ(Screen::setVSyncCount(2), 1) << "the count the driver gives is the one in force";
  EXPECT_EQ(Screen::vSyncCount(), 1);
  // The fake is a local, so Screen must let go of its address before this scope ends; TearDown
  // comes too late for that.
  Screen::setBackend(nullptr);
}

TEST(ApplicationQuit, QuitCallbacksRunOnceWhicheverWayTheRunEnds) {
  class Options : public eng::Component {
    ENG_COMPONENT(Options, eng::Component)
   public:
    int saves = 0;
    void onApplicationQuit() override { ++saves; }
  };
  eng::Engine engine;
  auto* options = engine.newScene("Menu").createObject("Options")->addComponent<Options>();
  engine.frame(1 / 60.0f);
  eng::Application::quit();  // a quit button
  EXPECT_TRUE(engine.quitRequested());
  // The second call must not run the callbacks again, so saves stays at 1.
  eng::Application::quit();  // and the app's own end of the run
  EXPECT_EQ(options->saves, 1);
  EXPECT_TRUE(eng::Application::isQuitting());
}

}  // namespace
