// Reachability: the cached state follows the check, reading never waits for a check in
// progress, and the routing-table check runs on this machine without the network.
#include "engine/services/reachability.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace eng::test {
namespace {

void waitForChecks(const Reachability& r, int count) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (r.checkCount() < count && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GE(r.checkCount(), count);
}

TEST(ReachabilityTest, CachedStateFollowsTheCheck) {
  std::atomic<int> answer{static_cast<int>(NetworkReachability::ReachableViaLocalAreaNetwork)};
  Reachability r([&] { return static_cast<NetworkReachability>(answer.load()); },
                 /*refreshSeconds=*/3600);
  waitForChecks(r, 1);
  EXPECT_TRUE(r.isReachable());
  EXPECT_EQ(r.status(), NetworkReachability::ReachableViaLocalAreaNetwork);
  answer = static_cast<int>(NetworkReachability::NotReachable);  // cable pulled
  EXPECT_TRUE(r.isReachable());  // still the cached value until the next check
  int before = r.checkCount();
  r.refreshNow();
  waitForChecks(r, before + 1);
  EXPECT_FALSE(r.isReachable());
}

TEST(ReachabilityTest, ReadingNeverWaitsForACheckInProgress) {
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  bool probing = false;
  {
    Reachability r(
        [&] {
          std::unique_lock lock(m);
          probing = true;
          cv.notify_all();
          cv.wait(lock, [&] { return release; });  // a check stuck on a slow network
          return NetworkReachability::ReachableViaCarrierDataNetwork;
        },
        3600);
    {
      std::unique_lock lock(m);
      cv.wait(lock, [&] { return probing; });
    }
    // The check is blocked right now; reading still answers (the state before any check).
    EXPECT_EQ(r.status(), NetworkReachability::NotReachable);
    EXPECT_EQ(r.checkCount(), 0);
    {
      std::lock_guard lock(m);
      release = true;
    }
    cv.notify_all();
    waitForChecks(r, 1);
    EXPECT_EQ(r.status(), NetworkReachability::ReachableViaCarrierDataNetwork);
  }
}

TEST(ReachabilityTest, RouteCheckAnswersOnThisMachine) {
  NetworkReachability state = Reachability::routeProbe();
  EXPECT_TRUE(state == NetworkReachability::NotReachable ||
              state == NetworkReachability::ReachableViaLocalAreaNetwork ||
              state == NetworkReachability::ReachableViaCarrierDataNetwork);
  Reachability r;  // the default check, refreshed in the background
  waitForChecks(r, 1);
  EXPECT_EQ(r.status(), state);
}

}  // namespace
}  // namespace eng::test
