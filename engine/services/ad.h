#pragma once
// One advertisement: a banner, interstitial, rewarded video, rewarded interstitial or app-open
// ad, with the life cycle create → load → loaded (or failed) → show → presented, impression,
// paid, earned reward → dismissed (or failed to present). Full-screen ads show once; load a
// new one afterwards. A banner can be shown and hidden as often as wanted.
//
// Every event reaches the listener on the main thread (through MainThreadQueue, at the next
// drain), whatever thread the ad network reported it on. Nothing is delivered after destroy().
// Main thread only, except that the owning service may report from any thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class AdService;

enum class AdFormat { Banner, Interstitial, Rewarded, RewardedInterstitial, AppOpen };
std::string_view adFormatName(AdFormat format);  // "banner", "interstitial", ...
bool isFullScreen(AdFormat format);
bool isRewarded(AdFormat format);

enum class AdPosition { Top, Bottom };
enum class AdOrientation { Landscape, Portrait };

struct AdRequest {
  std::vector<std::string> keywords;                     // targeting keywords
  AdOrientation orientation = AdOrientation::Landscape;  // app-open ads
};

// A paid event: an amount in micros of the currency (1 000 000 = one unit).
struct AdValue {
  std::string currencyCode;
  int64_t valueMicros = 0;
};

struct AdReward {
  std::string type;
  double amount = 0;
};

struct AdListener {
  std::function<void()> onLoaded;
  std::function<void(const std::string& error)> onFailedToLoad;
  std::function<void()> onPresented;
  std::function<void()> onDismissed;
  std::function<void(const std::string& error)> onFailedToPresent;
  std::function<void()> onImpression;
  std::function<void(const AdValue& value)> onPaid;
};

enum class AdState { Created, Loading, Loaded, LoadFailed, Showing, Finished, Destroyed };

class Ad {
 public:
  AdFormat format() const { return format_; }
  const std::string& unitId() const { return unitId_; }
  AdPosition position() const { return position_; }
  AdState state() const { return state_; }

  void setListener(AdListener listener) { listener_ = std::move(listener); }
  // Starts loading; ignored while a load is in progress or after destroy().
  void load(const AdRequest& request = {});
  bool isLoaded() const { return state_ == AdState::Loaded; }
  // Full-screen ads: shows a loaded ad (otherwise nothing happens and false is returned);
  // `onEarnedReward` runs at most once, when a rewarded format pays out.
  // Banners: makes the banner visible (now if loaded, else as soon as it is).
  bool show(std::function<void(const AdReward&)> onEarnedReward = {});
  void hide();                                                              // banners only
  bool isVisible() const { return visible_ && state_ == AdState::Loaded; }  // banners
  // No event reaches the listener afterwards; the ad network forgets it.
  void destroy();

  Ad(AdService* service, AdFormat format, std::string unitId, AdPosition position);

 private:
  friend class AdService;
  friend struct AdAccess;
  std::weak_ptr<Ad> self_;
  std::weak_ptr<bool> serviceAlive_;
  AdService* service_;
  AdFormat format_;
  std::string unitId_;
  AdPosition position_;
  AdState state_ = AdState::Created;
  bool visible_ = false;
  AdListener listener_;
  std::function<void(const AdReward&)> onEarnedReward_;
};

}  // namespace eng
