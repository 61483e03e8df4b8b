/*
 * Simulates an ad network with timers instead of real ads. Loads and the single full-screen
 * overlay count down in update(), and the results go out through the base class's report
 * functions, so listeners run later from the queue. Pending loads and the overlay hold their ads
 * strongly, while the banner list holds weak references.
 */
#include "engine/services/desktop_ad_service.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {
namespace {
std::string describe(const Ad& ad) {
  return std::string(adFormatName(ad.format())) + " ad '" + ad.unitId() + "'";
}
}  // namespace

DesktopAdService::DesktopAdService(MainThreadQueue& queue) : AdService(queue) {}

void DesktopAdService::startLoad(const std::shared_ptr<Ad>& ad, const AdRequest&) {
  Log::info("Ads (desktop): loading " + describe(*ad) + ".");
  loads_.push_back({ad, loadSeconds});
}

void DesktopAdService::startShow(const std::shared_ptr<Ad>& ad) {
  if (overlay_) {
    // One full-screen ad at a time, as on a phone.
    Log::info("Ads (desktop): " + describe(*ad) + " not shown: another ad is on screen.");
    // The ad is already in Showing at this point; this report moves it to Finished.
    reportPresentFailed(ad, "Another ad is already on screen.");
    return;
  }
  Log::info("Ads (desktop): showing " + describe(*ad) + ".");
  overlay_ = Overlay{ad->format(), ad->unitId(), overlaySeconds, overlaySeconds};
  overlayAd_ = ad;
  reportPresented(ad);
  reportImpression(ad);
}

void DesktopAdService::bannerVisibilityChanged(const std::shared_ptr<Ad>& ad, bool visible) {
  Log::info("Ads (desktop): " + describe(*ad) + (visible ? " shown." : " hidden."));
  auto it = std::find_if(banners_.begin(), banners_.end(),
                         [&](const std::weak_ptr<Ad>& w) { return w.lock() == ad; });
  // The search keeps a banner from being listed twice.
  if (visible && it == banners_.end()) banners_.push_back(ad);
  if (!visible && it != banners_.end()) banners_.erase(it);
  // A banner that is not loaded yet gets its impression from update() instead.
  if (visible && ad->isLoaded()) reportImpression(ad);
}

void DesktopAdService::adDestroyed(const std::shared_ptr<Ad>& ad) {
  Log::info("Ads (desktop): " + describe(*ad) + " destroyed.");
  std::erase_if(loads_, [&](const PendingLoad& p) { return p.ad == ad; });
  std::erase_if(banners_,
                [&](const std::weak_ptr<Ad>& w) { return w.expired() || w.lock() == ad; });
  // Removes the overlay without a reward or dismissal report, since a destroyed ad receives no
  // events.
  if (overlayAd_ == ad) {
    overlay_.reset();
    overlayAd_.reset();
  }
}

void DesktopAdService::update(float dt) {
  dt = std::max(0.0f, dt);
  for (auto& load : loads_) load.remainingSeconds -= dt;
  // Finished loads are reported in the order they were started.
  for (auto it = loads_.begin(); it != loads_.end();) {
    // A load with 0.5 seconds left and a step of 0.5 reaches 0 and finishes in this update.
    if (it->remainingSeconds > 0) {
      ++it;
      continue;
    }
    Log::info("Ads (desktop): " + describe(*it->ad) + " loaded.");
    reportLoaded(it->ad);
    // A banner shown before it had loaded makes its impression now (dropped if hidden).
    if (it->ad->format() == AdFormat::Banner) reportImpression(it->ad);
    it = loads_.erase(it);
  }
  if (overlay_) {
    overlay_->remainingSeconds -= dt;
    if (overlay_->remainingSeconds <= 0) finishOverlay(true);
  }
}

void DesktopAdService::closeOverlay() {
  if (overlay_) finishOverlay(false);
}

void DesktopAdService::finishOverlay(bool watchedToEnd) {
  // Both overlay members are emptied before reporting, which leaves the screen free for the next
  // ad.
  auto ad = std::move(overlayAd_);
  overlay_.reset();
  if (!ad) return;
  if (watchedToEnd && isRewarded(ad->format())) {
    // Must precede the dismissal report, which clears the reward callback. Closing early through
    // closeOverlay() skips this step.
    reportReward(ad, AdReward{"reward", 1});
    Log::info("Ads (desktop): " + describe(*ad) + " watched to the end; reward earned.");
  }
  Log::info("Ads (desktop): " + describe(*ad) + " closed.");
  reportDismissed(ad);
}

std::vector<DesktopAdService::Banner> DesktopAdService::visibleBanners() const {
  std::vector<Banner> out;
  for (const auto& w : banners_) {
    // Banners asked to show but not yet loaded are left out, as isVisible() requires both.
    if (auto ad = w.lock(); ad && ad->isVisible()) out.push_back({ad->unitId(), ad->position()});
  }
  return out;
}

}  // namespace eng
