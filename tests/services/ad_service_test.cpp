// Ads: the scripted network answering on its own thread, events reaching the game only on the
// main thread, rewards paid once, failures delivering their message and nothing else; and the
// desktop overlay's timing and close button.
#include "engine/services/ad_service.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "engine/services/desktop_ad_service.h"
#include "engine/services/scripted_ad_service.h"

namespace eng::test {
namespace {

// What a game component sees of one ad.
struct Seen {
  std::vector<std::string> events;
  int rewards = 0;
  double amount = 0;
  // Starts true and is only ever ANDed, so one call on another thread leaves it false for good.
  bool allOnMainThread = true;
  std::thread::id mainThread = std::this_thread::get_id();

  // Every handler goes through note, which holds a pointer to this Seen, so the Seen must stay in
  // place for as long as the ad can still call the listener.
  AdListener listener() {
    auto note = [this](std::string e) {
      allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
      events.push_back(std::move(e));
    };
    AdListener l;
    l.onLoaded = [note] { note("loaded"); };
    l.onFailedToLoad = [note](const std::string& e) { note("failed to load: " + e); };
    l.onPresented = [note] { note("presented"); };
    l.onImpression = [note] { note("impression"); };
    l.onPaid = [note](const AdValue& v) {
      note("paid " + v.currencyCode + " " + std::to_string(v.valueMicros));
    };
    l.onDismissed = [note] { note("dismissed"); };
    l.onFailedToPresent = [note](const std::string& e) { note("failed to present: " + e); };
    return l;
  }
  // The reward handler goes to show() rather than into the listener, but it writes to the same
  // events list, so a test can check where the reward falls among the other events.
  std::function<void(const AdReward&)> onReward() {
    return [this](const AdReward& r) {
      allOnMainThread = allOnMainThread && std::this_thread::get_id() == mainThread;
      ++rewards;
      amount = r.amount;
      events.push_back("reward");
    };
  }
};

class ScriptedAdTest : public ::testing::Test {
 protected:
  // The network answers, then the frame loop drains the queue.
  void settle() {
    // Waiting comes first: draining before the network has answered could find an empty queue and
    // leave the answer for later.
    network.waitIdle();
    queue.drain();
  }
  // Declared before network, which is built from it; members are destroyed in reverse order, so
  // the queue outlives the service.
  MainThreadQueue queue;
  ScriptedAdService network{queue};
};

TEST_F(ScriptedAdTest, CompletedRewardedAdPaysOnceOnTheMainThread) {
  AdScript script;
  script.reward = {"coins", 25.5};
  script.paid = AdValue{"USD", 1200};
  network.setScript(AdFormat::Rewarded, script);
  Seen seen;
  auto ad = network.createAd(AdFormat::Rewarded, "rewarded-unit");
  ASSERT_TRUE(ad);
  ad->setListener(seen.listener());
  ad->load();
  network.waitIdle();
  EXPECT_TRUE(seen.events.empty());  // answered on the network thread, not delivered yet
  EXPECT_FALSE(ad->isLoaded());
  queue.drain();
  EXPECT_TRUE(ad->isLoaded());
  EXPECT_TRUE(ad->show(seen.onReward()));
  settle();
  EXPECT_EQ(seen.rewards, 1);
  EXPECT_EQ(seen.amount, 25.5);
  EXPECT_TRUE(seen.allOnMainThread);
  EXPECT_EQ(seen.events, (std::vector<std::string>{"loaded", "presented", "impression",
                                                   "paid USD 1200", "reward", "dismissed"}));
  // A full-screen ad shows once: showing it again does nothing until it is loaded anew.
  EXPECT_FALSE(ad->show(seen.onReward()));
  settle();
  EXPECT_EQ(seen.rewards, 1);
  EXPECT_EQ(network.calls(), (std::vector<std::string>{"load rewarded rewarded-unit",
                                                       "show rewarded rewarded-unit"}));
}

TEST_F(ScriptedAdTest, FailuresCallNothingButTheirHandlerAndAreLogged) {
  struct Case {
    AdScript script;
    std::vector<std::string> events;
    std::string log;
  };
  AdScript noFill;
  noFill.loadSucceeds = false;
  noFill.loadError = "No fill.";
  AdScript badShow;
  badShow.showSucceeds = false;
  badShow.showError = "Ad expired.";
  const Case cases[] = {
      {noFill, {"failed to load: No fill."}, "Ads: rewarded ad 'unit-1' failed to load: No fill."},
      {badShow,
       {"loaded", "failed to present: Ad expired."},
       "Ads: rewarded ad 'unit-1' failed to present: Ad expired."},
  };
  for (const auto& c : cases) {
    LogCapture log;
    network.setScript(AdFormat::Rewarded, c.script);
    Seen seen;
    auto ad = network.createAd(AdFormat::Rewarded, "unit-1");
    ad->setListener(seen.listener());
    ad->load();
    settle();
    // Called in both cases. After noFill there is nothing to show, so no event may follow the load
    // failure; after badShow this call is what brings on the presenting error.
    ad->show(seen.onReward());
    settle();
    EXPECT_EQ(seen.events, c.events);
    EXPECT_EQ(seen.rewards, 0);
    EXPECT_TRUE(log.contains(c.log));
  }
}

TEST_F(ScriptedAdTest, DestroyedAdHearsNothingMore) {
  Seen seen;
  auto ad = network.createAd(AdFormat::AppOpen, "open-unit");
  ad->setListener(seen.listener());
  ad->load();
  // Only the wait, without a drain: the load answer has to be pending when destroy() runs, or the
  // test would not cover dropping it.
  network.waitIdle();
  ad->destroy();  // the load answer is already queued
  queue.drain();
  EXPECT_TRUE(seen.events.empty());
  EXPECT_EQ(ad->state(), AdState::Destroyed);
  ad->load();  // ignored
  settle();
  EXPECT_TRUE(seen.events.empty());
}

TEST_F(ScriptedAdTest, BannerShowsHidesAndRefusesAnEmptyUnit) {
  LogCapture log;
  EXPECT_EQ(network.createAd(AdFormat::Banner, ""), nullptr);
  EXPECT_TRUE(log.contains("Ads: a banner ad needs an ad-unit id; not created."));
  Seen seen;
  auto banner = network.createAd(AdFormat::Banner, "banner-unit", AdPosition::Top);
  banner->setListener(seen.listener());
  banner->load(AdRequest{});
  settle();
  EXPECT_FALSE(banner->isVisible());
  banner->show();
  settle();
  EXPECT_TRUE(banner->isVisible());
  banner->hide();
  EXPECT_FALSE(banner->isVisible());
  banner->destroy();
  // The expected call list below holds a single "banner hidden" entry, before the destroy, so this
  // call must add none.
  banner->hide();  // nothing to hide any more
  EXPECT_EQ(seen.events, (std::vector<std::string>{"loaded", "impression"}));
  EXPECT_EQ(network.calls(),
            (std::vector<std::string>{"load banner banner-unit", "banner shown banner-unit",
                                      "banner hidden banner-unit", "destroy banner banner-unit"}));
}

TEST_F(ScriptedAdTest, ACallbackMayReloadItsOwnAd) {
  // The game requests the next interstitial from the dismissal handler.
  Seen seen;
  auto ad = network.createAd(AdFormat::Interstitial, "inter");
  AdListener l = seen.listener();
  // A separate copy of the recording handler. Calling l.onDismissed from inside its replacement
  // would call the replacement itself.
  auto base = l.onDismissed;
  l.onDismissed = [&, base] {
    base();
    ad->load();
  };
  ad->setListener(l);
  ad->load();
  settle();
  ad->show();
  // The first settle delivers the dismissal, whose handler asks for the reload; the second waits
  // for that request's answer and delivers it.
  settle();
  settle();
  EXPECT_TRUE(ad->isLoaded());
  EXPECT_EQ(seen.events.back(), "loaded");
}

TEST(DesktopAdTest, OverlayRunsItsCourseOrIsClosedEarly) {
  MainThreadQueue queue;
  DesktopAdService desktop(queue);
  desktop.loadSeconds = 0.5f;
  desktop.overlaySeconds = 3.0f;
  auto frames = [&](float seconds) {
    // Steps 0.1 s at a time. The 1e-4 margin absorbs float error in the sum: frames(0.3f) gives
    // steps at t = 0, 0.1 and 0.2, and a sum that lands just under 0.3 can't add a fourth.
    for (float t = 0; t < seconds - 1e-4f; t += 0.1f) {
      desktop.update(0.1f);
      queue.drain();
    }
  };
  for (bool closeEarly : {false, true}) {
    SCOPED_TRACE(closeEarly);
    Seen seen;
    auto ad = desktop.createAd(AdFormat::RewardedInterstitial, "ri-unit");
    ad->setListener(seen.listener());
    ad->load();
    // 0.3 s is short of the 0.5 s load time; the next 0.3 s make 0.6 s and pass it.
    frames(0.3f);
    EXPECT_FALSE(ad->isLoaded());
    frames(0.3f);
    ASSERT_TRUE(ad->isLoaded());
    ad->show(seen.onReward());
    queue.drain();
    ASSERT_NE(desktop.overlay(), nullptr);
    EXPECT_EQ(desktop.overlay()->unitId, "ri-unit");
    if (closeEarly) {
      // 1 s of the 3 s course, so closing now comes before the reward is earned.
      frames(1.0f);
      desktop.closeOverlay();
      queue.drain();
    } else {
      frames(3.1f);
    }
    EXPECT_EQ(desktop.overlay(), nullptr);
    EXPECT_EQ(seen.rewards, closeEarly ? 0 : 1);
    EXPECT_EQ(seen.events.back(), "dismissed");
  }
}

TEST(MainThreadQueueTest, RunsWorkFromOtherThreadsInOrderOnDrain) {
  MainThreadQueue queue;
  std::vector<int> order;
  std::thread::id main = std::this_thread::get_id();
  bool onMain = true;
  std::thread producer([&] {
    for (int i = 0; i < 100; ++i) {
      // i is copied into each task because the loop variable has moved on by the time the task
      // runs; the rest is shared by reference.
      queue.post([&, i] {
        onMain = onMain && std::this_thread::get_id() == main;
        order.push_back(i);
      });
    }
  });
  // Joining first guarantees that all 100 posts have happened before the drain, so its count is
  // exact.
  producer.join();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(queue.drain(), 100);
  EXPECT_TRUE(onMain);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(order[i], i);
  // Work posted while draining waits for the next drain; a throwing task is logged and the
  // tasks after it still run.
  LogCapture log;
  int later = 0;
  queue.post([&] { queue.post([&] { ++later; }); });
  queue.post([] { throw std::runtime_error("boom"); });
  queue.post([&] { ++later; });
  // The throwing task counts too: 3 tasks run and later becomes 1. The task posted by the first of
  // them is the single one left for the next drain, which brings later to 2.
  EXPECT_EQ(queue.drain(), 3);
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(log.contains("Main-thread task failed: boom"));
  EXPECT_EQ(queue.drain(), 1);
  EXPECT_EQ(later, 2);
}

}  // namespace
}  // namespace eng::test
