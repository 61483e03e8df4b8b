// The services module in the frame loop: work handed over by other threads reaches the game
// before that frame's updates, and the desktop ad overlay advances with the frames.
#include "engine/services/services_module.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/core.h"
#include "engine/services/desktop_ad_service.h"
#include "engine/services/recording_notification_service.h"
#include "engine/services/services.h"

namespace eng::test {
namespace {

bool gDelivered = false;

// Records whether the delivery had happened when its update ran.
class DeliveryWatcher : public Component {
  ENG_COMPONENT(DeliveryWatcher, Component)
 public:
  std::vector<bool> seenAtUpdate;
  void update() override { seenAtUpdate.push_back(gDelivered); }
};

TEST(ServicesModuleTest, HandsOverWorkBeforeTheUpdatesAndRunsTheAdOverlay) {
  RecordingNotificationService notifications;
  DesktopAdService ads;
  ads.loadSeconds = 0.05f;
  Services::setNotifications(&notifications);
  Services::setAds(&ads);
  {
    ServicesModule module(/*headless=*/true);  // outlives the engine, which calls it on teardown
    Engine engine;
    engine.addModule(&module);
    Scene& scene = engine.newScene("S");
    auto* watcher = scene.createObject("Watcher")->addComponent<DeliveryWatcher>();
    engine.frame(1.0f / 60.0f);
    gDelivered = false;
    std::thread([] { MainThreadQueue::main().post([] { gDelivered = true; }); }).join();
    engine.frame(1.0f / 60.0f);
    ASSERT_EQ(watcher->seenAtUpdate.size(), 2u);
    EXPECT_FALSE(watcher->seenAtUpdate[0]);
    EXPECT_TRUE(watcher->seenAtUpdate[1]);

    bool loaded = false;
    auto ad = Services::ads().createAd(AdFormat::Interstitial, "inter");
    AdListener listener;
    listener.onLoaded = [&] { loaded = true; };
    ad->setListener(listener);
    ad->load();
    for (int i = 0; i < 6; ++i) engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(ad->isLoaded());
  }
  Services::setAds(nullptr);
  Services::setNotifications(nullptr);
}

}  // namespace
}  // namespace eng::test
