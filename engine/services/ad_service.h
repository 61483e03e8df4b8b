#pragma once
// The advertising service: creates ads and carries their events from the ad network (which may
// run on its own thread) to the main thread. Implementations start the network's work in
// startLoad / startShow and report results with the report* functions, from any thread; each
// report becomes a task on the main-thread queue that updates the ad and calls its listener.
#include <memory>
#include <string>

#include "engine/services/ad.h"
#include "engine/services/main_thread_queue.h"

namespace eng {

class AdService {
 public:
  explicit AdService(MainThreadQueue& queue = MainThreadQueue::main());
  virtual ~AdService();
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  // An empty unit id is refused with a warning (nullptr).
  std::shared_ptr<Ad> createAd(AdFormat format, std::string unitId,
                               AdPosition position = AdPosition::Top);

 protected:
  friend class Ad;
  virtual void startLoad(const std::shared_ptr<Ad>& ad, const AdRequest& request) = 0;
  virtual void startShow(const std::shared_ptr<Ad>& ad) = 0;
  virtual void bannerVisibilityChanged(const std::shared_ptr<Ad>& ad, bool visible) {}
  virtual void adDestroyed(const std::shared_ptr<Ad>& ad) {}

  // Thread-safe. Reports for a destroyed ad, or for a step the ad is not in, are dropped.
  void reportLoaded(const std::shared_ptr<Ad>& ad);
  void reportLoadFailed(const std::shared_ptr<Ad>& ad, std::string error);
  void reportPresented(const std::shared_ptr<Ad>& ad);
  void reportImpression(const std::shared_ptr<Ad>& ad);
  void reportPaid(const std::shared_ptr<Ad>& ad, AdValue value);
  void reportReward(const std::shared_ptr<Ad>& ad, AdReward reward);
  void reportDismissed(const std::shared_ptr<Ad>& ad);
  void reportPresentFailed(const std::shared_ptr<Ad>& ad, std::string error);

  MainThreadQueue& queue() { return queue_; }

 private:
  MainThreadQueue& queue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace eng
