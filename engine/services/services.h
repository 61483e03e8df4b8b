#pragma once
// Where game code finds the device services. Each one has a working default (the desktop ad
// overlay, desktop notifications kept in the preference store, the desktop image chooser, the
// routing-table reachability check); tests and the app install others with the set functions,
// which take no ownership (nullptr restores the default). Main thread only.
#include "engine/services/ad_service.h"
#include "engine/services/image_picker.h"
#include "engine/services/main_thread_queue.h"
#include "engine/services/notification_service.h"
#include "engine/services/reachability.h"

namespace eng {

class Services {
 public:
  static AdService& ads();
  static void setAds(AdService* service);
  static NotificationService& notifications();
  static void setNotifications(NotificationService* service);
  static ImagePicker& imagePicker();
  static void setImagePicker(ImagePicker* picker);
  // The cached state; never blocks (the default check starts on first use).
  static NetworkReachability internetReachability();
  static void setReachability(Reachability* reachability);
  static MainThreadQueue& mainThread() { return MainThreadQueue::main(); }

  // Makes Application::openUrl use the desktop's default handler (SDL_OpenURL) when there is a
  // desktop session; without one the address is only logged.
  static void installDesktopUrlOpener();
};

}  // namespace eng
