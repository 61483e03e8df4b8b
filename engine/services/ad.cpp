/*
 * Guards an ad's state changes and passes permitted requests to its service. load() and show()
 * move the state forward before calling the service, whose queued reports later complete the step.
 * Banners keep visibility apart from the load state, so they can be shown before loading has
 * finished.
 */
#include "engine/services/ad.h"

#include "engine/core/log.h"
#include "engine/services/ad_service.h"

namespace eng {

std::string_view adFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::RewardedInterstitial:
      return "rewarded interstitial";
    case AdFormat::AppOpen:
      return "app-open";
  }
  // Reached only by a value outside the listed enumerators.
  return "?";
}

bool isFullScreen(AdFormat format) {
  return format != AdFormat::Banner;
}

bool isRewarded(AdFormat format) {
  return format == AdFormat::Rewarded || format == AdFormat::RewardedInterstitial;
}

Ad::Ad(AdService* service, AdFormat format, std::string unitId, AdPosition position)
    : service_(service), format_(format), unitId_(std::move(unitId)), position_(position) {}

void Ad::load(const AdRequest& request) {
  if (state_ == AdState::Destroyed || state_ == AdState::Loading) return;
  if (state_ == AdState::Showing) {
    Log::warning("Ad '" + unitId_ + "': cannot load while it is on screen.");
    return;
  }
  auto self = self_.lock();
  // Service_ is a plain pointer, so the weak token must be checked before each use of it.
  if (!self || serviceAlive_.expired()) {
    Log::warning("Ad '" + unitId_ + "': its ad service is gone; not loaded.");
    return;
  }
  // Set before the call because a load report is accepted only in the Loading state. Loaded,
  // failed and finished ads may all load again.
  state_ = AdState::Loading;
  service_->startLoad(self, request);
}

bool Ad::show(std::function<void(const AdReward&)> onEarnedReward) {
  if (state_ == AdState::Destroyed) return false;
  auto self = self_.lock();
  if (!self || serviceAlive_.expired()) return false;
  if (format_ == AdFormat::Banner) {
    // A repeated show() on a visible banner succeeds without notifying the service again.
    if (!visible_) {
      visible_ = true;
      service_->bannerVisibilityChanged(self, true);
    }
    return true;
  }
  if (state_ != AdState::Loaded) return false;
  state_ = AdState::Showing;
  onEarnedReward_ = std::move(onEarnedReward);
  service_->startShow(self);
  return true;
}

void Ad::hide() {
  if (format_ != AdFormat::Banner || !visible_ || state_ == AdState::Destroyed) return;
  visible_ = false;
  if (auto self = self_.lock(); self && !serviceAlive_.expired())
    service_->bannerVisibilityChanged(self, false);
}

void Ad::destroy() {
  if (state_ == AdState::Destroyed) return;
  auto self = self_.lock();
  bool wasVisible = visible_;
  // Marking the ad destroyed first makes reports still in the queue fail their check. Visibility
  // was saved above so the service hears of the hiding before the destruction.
  state_ = AdState::Destroyed;
  visible_ = false;
  listener_ = {};
  onEarnedReward_ = {};
  if (self && !serviceAlive_.expired()) {
    if (wasVisible) service_->bannerVisibilityChanged(self, false);
    service_->adDestroyed(self);
  }
}

}  // namespace eng
