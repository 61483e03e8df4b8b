/*
 * Turns ad network reports into main-thread tasks that check the ad's state, update it and call
 * its listener. Each report goes through onMain(), which drops it if the ad is gone or destroyed
 * by the time the task runs. The checks therefore see the state at delivery, not at reporting, and
 * reports for one ad must be queued in life-cycle order.
 */
#include "engine/services/ad_service.h"

#include "engine/core/log.h"

namespace eng {

AdService::AdService(MainThreadQueue& queue) : queue_(queue) {}

AdService::~AdService() {
  *alive_ = false;
}

std::shared_ptr<Ad> AdService::createAd(AdFormat format, std::string unitId, AdPosition position) {
  if (unitId.empty()) {
    Log::warning(std::string("Ads: a ") + std::string(adFormatName(format)) +
                 " ad needs an ad-unit id; not created.");
    return nullptr;
  }
  auto ad = std::make_shared<Ad>(this, format, std::move(unitId), position);
  // The ad needs a handle to itself to give the service, and it must be weak: a shared one would
  // keep the ad alive forever.
  ad->self_ = ad;
  ad->serviceAlive_ = alive_;
  return ad;
}

namespace {

// Runs `step` on the main thread if the ad still exists and is not destroyed. Listener
// functions are copied before the call: a callback may destroy or reload its own ad.
template <typename Step>
void onMain(MainThreadQueue& queue, const std::shared_ptr<Ad>& ad, Step step) {
  if (!ad) return;
  // A queued task does not extend the ad's life; the lock taken inside holds it only while the
  // step runs. The task captures no service pointer.
  std::weak_ptr<Ad> weak = ad;
  queue.post([weak, step = std::move(step)]() mutable {
    auto a = weak.lock();
    if (a && a->state() != AdState::Destroyed) step(*a);
  });
}

}  // namespace

// The report functions below reach Ad's private state through these small accessors; they
// run on the main thread only (inside a queued task).
struct AdAccess {
  static AdState& state(Ad& a) { return a.state_; }
  static AdListener& listener(Ad& a) { return a.listener_; }
  static std::function<void(const AdReward&)>& reward(Ad& a) { return a.onEarnedReward_; }
};

void AdService::reportLoaded(const std::shared_ptr<Ad>& ad) {
  onMain(queue_, ad, [](Ad& a) {
    if (a.state() != AdState::Loading) return;
    // The state changes before the callback so that onLoaded can call show() at once.
    AdAccess::state(a) = AdState::Loaded;
    if (auto cb = AdAccess::listener(a).onLoaded) cb();
  });
}

void AdService::reportLoadFailed(const std::shared_ptr<Ad>& ad, std::string error) {
  onMain(queue_, ad, [error = std::move(error)](Ad& a) {
    if (a.state() != AdState::Loading) return;
    // Leaving Loading lets the callback start another load() directly.
    AdAccess::state(a) = AdState::LoadFailed;
    Log::warning("Ads: " + std::string(adFormatName(a.format())) + " ad '" + a.unitId() +
                 "' failed to load: " + error);
    if (auto cb = AdAccess::listener(a).onFailedToLoad) cb(error);
  });
}

void AdService::reportPresented(const std::shared_ptr<Ad>& ad) {
  onMain(queue_, ad, [](Ad& a) {
    if (a.state() != AdState::Showing) return;
    if (auto cb = AdAccess::listener(a).onPresented) cb();
  });
}

void AdService::reportImpression(const std::shared_ptr<Ad>& ad) {
  onMain(queue_, ad, [](Ad& a) {
    // A banner never enters Showing, so its visibility is tested instead. One hidden before the
    // task runs gets no impression.
    bool onScreen = a.state() == AdState::Showing || a.isVisible();
    if (!onScreen) return;
    if (auto cb = AdAccess::listener(a).onImpression) cb();
  });
}

void AdService::reportPaid(const std::shared_ptr<Ad>& ad, AdValue value) {
  onMain(queue_, ad, [value = std::move(value)](Ad& a) {
    // There is no state check here: a payment reported after dismissal still arrives, unless the
    // ad was destroyed.
    if (auto cb = AdAccess::listener(a).onPaid) cb(value);
  });
}

void AdService::reportReward(const std::shared_ptr<Ad>& ad, AdReward reward) {
  onMain(queue_, ad, [reward = std::move(reward)](Ad& a) {
    if (a.state() != AdState::Showing) return;
    // Paid out once per showing, however often the network repeats itself.
    auto cb = std::move(AdAccess::reward(a));
    // A moved-from std::function has an unspecified value, so it is emptied explicitly. This
    // happens before the call, so a repeated report finds nothing to run.
    AdAccess::reward(a) = {};
    if (cb) cb(reward);
  });
}

void AdService::reportDismissed(const std::shared_ptr<Ad>& ad) {
  onMain(queue_, ad, [](Ad& a) {
    if (a.state() != AdState::Showing) return;
    // Finished is set first because load() refuses a showing ad, and onDismissed may want to load
    // the next one. An unearned reward callback is dropped, so a reward must be reported before
    // the dismissal.
    AdAccess::state(a) = AdState::Finished;
    AdAccess::reward(a) = {};
    if (auto cb = AdAccess::listener(a).onDismissed) cb();
  });
}

void AdService::reportPresentFailed(const std::shared_ptr<Ad>& ad, std::string error) {
  onMain(queue_, ad, [error = std::move(error)](Ad& a) {
    if (a.state() != AdState::Showing) return;
    // Showing was set by show() before the network answered, so a failure must end it here too.
    AdAccess::state(a) = AdState::Finished;
    AdAccess::reward(a) = {};
    Log::warning("Ads: " + std::string(adFormatName(a.format())) + " ad '" + a.unitId() +
                 "' failed to present: " + error);
    if (auto cb = AdAccess::listener(a).onFailedToPresent) cb(error);
  });
}

}  // namespace eng
