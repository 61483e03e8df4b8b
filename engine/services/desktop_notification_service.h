#pragma once
// Local notifications on a desktop: the schedule is kept in the preference store, so a
// reminder set 30 minutes ahead survives quitting the game; start() (called once when the game
// starts) presents every reminder whose time has passed. Presenting uses notify-send when the
// desktop has it, and the engine log otherwise.
#include <functional>

#include "engine/services/notification_service.h"

namespace eng {

class PreferenceStore;

class DesktopNotificationService : public NotificationService {
 public:
  using Presenter = std::function<void(const ScheduledNotification&)>;
  // Preference key holding the schedule (a JSON text).
  static constexpr const char* kStoreKey = "engine.notifications";

  // `store` may be null: the schedule then lasts for this run only. An empty presenter
  // means notify-send or the log.
  explicit DesktopNotificationService(PreferenceStore* store, Clock clock = {},
                                      Presenter presenter = {});

  // Loads the saved schedule and presents what came due while the game was not running.
  void start();

 protected:
  void present(const ScheduledNotification& notification) override;
  void scheduleChanged() override;

 private:
  PreferenceStore* store_;
  Presenter presenter_;
};

}  // namespace eng
