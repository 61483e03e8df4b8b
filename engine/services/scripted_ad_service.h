#pragma once
// An ad network for tests: each format follows a script (load succeeds or fails with a message,
// show presents or fails, impression, paid event, reward, dismissal). Like a real network it
// answers on its own thread, so the game only sees the results after the main-thread queue is
// drained. waitIdle() lets a test wait until the network thread has answered everything.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/ad_service.h"

namespace eng {

struct AdScript {
  bool loadSucceeds = true;
  std::string loadError = "No fill.";
  bool showSucceeds = true;
  std::string showError = "The ad could not be presented.";
  bool impression = true;
  std::optional<AdValue> paid;  // a paid event after the impression
  bool earnReward = true;       // rewarded formats only
  AdReward reward{"coins", 10};
  bool dismissed = true;  // false: the ad stays on screen (never closed)
};

class ScriptedAdService : public AdService {
 public:
  explicit ScriptedAdService(MainThreadQueue& queue = MainThreadQueue::main());
  ~ScriptedAdService() override;

  void setScript(AdFormat format, AdScript script);
  // Blocks until the network thread has answered every load and show so far.
  void waitIdle();
  // What the game asked for, in order: "load rewarded unit-1", "show rewarded unit-1",
  // "banner shown banner-1", "banner hidden ...", "destroy ...".
  std::vector<std::string> calls() const;

 protected:
  void startLoad(const std::shared_ptr<Ad>& ad, const AdRequest& request) override;
  void startShow(const std::shared_ptr<Ad>& ad) override;
  void bannerVisibilityChanged(const std::shared_ptr<Ad>& ad, bool visible) override;
  void adDestroyed(const std::shared_ptr<Ad>& ad) override;

 private:
  void record(std::string call);
  void enqueue(std::function<void()> job);
  AdScript scriptFor(AdFormat format) const;
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;
  bool stopping_ = false;
  std::map<AdFormat, AdScript> scripts_;
  std::vector<std::string> calls_;
  std::thread thread_;
};

}  // namespace eng
