/*
 * Resolves each service to an installed override or, without one, to a default held in a
 * function-local static. Such a default is built at the first call that needs it, so an override
 * installed beforehand keeps it from being created at all.
 */
#include "engine/services/services.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_misc.h>

#include <cstdlib>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/services/desktop_ad_service.h"
#include "engine/services/desktop_image_picker.h"
#include "engine/services/desktop_notification_service.h"

namespace eng {
namespace {

// Not owned: an installed object has to outlive its use here, or be replaced through its set
// function before it is destroyed.
AdService* gAds = nullptr;
NotificationService* gNotifications = nullptr;
ImagePicker* gPicker = nullptr;
Reachability* gReachability = nullptr;

}  // namespace

AdService& Services::ads() {
  if (gAds) return *gAds;
  static DesktopAdService desktop;
  return desktop;
}
void Services::setAds(AdService* service) {
  gAds = service;
}

NotificationService& Services::notifications() {
  if (gNotifications) return *gNotifications;
  static DesktopNotificationService desktop(&PreferenceStore::instance());
  return desktop;
}
void Services::setNotifications(NotificationService* service) {
  gNotifications = service;
}

ImagePicker& Services::imagePicker() {
  if (gPicker) return *gPicker;
  static DesktopImagePicker desktop;
  return desktop;
}
void Services::setImagePicker(ImagePicker* picker) {
  gPicker = picker;
}

NetworkReachability Services::internetReachability() {
  if (gReachability) return gReachability->status();
  // Created on first use; its worker is stopped when the program exits.
  static Reachability routes;
  return routes.status();
}
void Services::setReachability(Reachability* reachability) {
  gReachability = reachability;
}

void Services::installDesktopUrlOpener() {
  Application::setOpenUrlHandler([](const std::string& url) {
    // Either variable is enough: DISPLAY stands for an X11 session, WAYLAND_DISPLAY for a Wayland
    // one.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
      Log::info("Open URL (no desktop session): " + url);
      return;
    }
    if (SDL_OpenURL(url.c_str()) != 0) Log::warning("Cannot open " + url + ": " + SDL_GetError());
  });
}

}  // namespace eng
