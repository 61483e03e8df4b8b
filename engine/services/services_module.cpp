/*
 * Runs once per frame; the casts yield null for services other than the desktop ones, which are
 * then skipped. Draining comes last, so work queued earlier in this call runs in the same frame.
 */
#include "engine/services/services_module.h"

#include "engine/services/desktop_ad_service.h"
#include "engine/services/desktop_notification_service.h"
#include "engine/services/services.h"

namespace eng {

void ServicesModule::beginFrame(float unscaledDeltaTime) {
  if (!started_) {
    started_ = true;
    if (auto* desktop = dynamic_cast<DesktopNotificationService*>(&Services::notifications()))
      desktop->start();
    if (!headless_) Services::installDesktopUrlOpener();
  }
  if (auto* desktop = dynamic_cast<DesktopAdService*>(&Services::ads()))
    desktop->update(unscaledDeltaTime);
  MainThreadQueue::main().drain();
}

}  // namespace eng
