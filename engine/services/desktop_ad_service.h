#pragma once
// The desktop stand-in for an ad network: there is no ad account on a desktop build, so loads
// succeed after a short delay and a full-screen ad is an in-game overlay that lasts a few
// seconds and can be closed. Every step is written to the log. The UI draws overlay() and the
// visible banners and calls closeOverlay() from the overlay's close button; the frame loop
// calls update() once per frame with the unscaled frame time.
//
// A rewarded ad pays its reward only when the overlay runs to its end; closing it early
// dismisses it without the reward, as a skipped video would.
#include <optional>
#include <string>
#include <vector>

#include "engine/services/ad_service.h"

namespace eng {

class DesktopAdService : public AdService {
 public:
  struct Overlay {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    float remainingSeconds = 0;
    float durationSeconds = 0;
  };
  struct Banner {
    std::string unitId;
    AdPosition position = AdPosition::Top;
  };

  explicit DesktopAdService(MainThreadQueue& queue = MainThreadQueue::main());

  void update(float unscaledDeltaTime);
  // The full-screen ad on screen, if any.
  const Overlay* overlay() const { return overlay_ ? &*overlay_ : nullptr; }
  void closeOverlay();
  std::vector<Banner> visibleBanners() const;

  float loadSeconds = 0.5f;     // time a load takes (s)
  float overlaySeconds = 3.0f;  // how long a full-screen ad stays (s)

 protected:
  void startLoad(const std::shared_ptr<Ad>& ad, const AdRequest& request) override;
  void startShow(const std::shared_ptr<Ad>& ad) override;
  void bannerVisibilityChanged(const std::shared_ptr<Ad>& ad, bool visible) override;
  void adDestroyed(const std::shared_ptr<Ad>& ad) override;

 private:
  struct PendingLoad {
    std::shared_ptr<Ad> ad;
    float remainingSeconds = 0;
  };
  void finishOverlay(bool watchedToEnd);

  std::vector<PendingLoad> loads_;
  std::optional<Overlay> overlay_;
  std::shared_ptr<Ad> overlayAd_;
  std::vector<std::weak_ptr<Ad>> banners_;
};

}  // namespace eng
