#pragma once
// Local notifications: channels, notifications scheduled some seconds ahead, cancel all.
// This base keeps the schedule and checks requests; implementations decide how a due
// notification is presented and whether the schedule survives a restart. Main thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class NotificationImportance : int { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  NotificationImportance importance = NotificationImportance::Default;
  bool canBypassDoNotDisturb = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
};

struct LocalNotification {
  std::string title;
  std::string text;
  std::string smallIcon;  // icon resource names of the application
  std::string largeIcon;
  double fireInSeconds = 0;  // from the moment it is scheduled
};

struct ScheduledNotification {
  int id = 0;
  std::string channelId;
  LocalNotification notification;
  int64_t fireTime = 0;  // seconds since the Unix epoch
};

class NotificationService {
 public:
  using Clock = std::function<int64_t()>;  // seconds since the Unix epoch

  explicit NotificationService(Clock clock = {});
  virtual ~NotificationService() = default;

  // Registering an existing id replaces the channel's settings.
  void registerChannel(const NotificationChannel& channel);
  // The notification's id (> 0), or -1 with a warning when refused: an unknown channel, an
  // empty title, or a delay that is negative or not a number.
  int schedule(const LocalNotification& notification, std::string_view channelId);
  // Cancels every scheduled notification and withdraws those already shown.
  void cancelAll();
  // Presents the notifications whose time has come and drops them from the schedule.
  // Returns how many were presented.
  int presentDue();

  const std::vector<ScheduledNotification>& pending() const { return pending_; }
  const std::vector<NotificationChannel>& channels() const { return channels_; }
  int64_t now() const { return clock_(); }

 protected:
  virtual void present(const ScheduledNotification& notification) = 0;
  virtual void withdrawShown() {}
  // Called after every change of the schedule.
  virtual void scheduleChanged() {}
  // For implementations that load a saved schedule.
  void restore(std::vector<ScheduledNotification> pending, int nextId);
  int nextId() const { return nextId_; }

 private:
  Clock clock_;
  std::vector<NotificationChannel> channels_;
  std::vector<ScheduledNotification> pending_;
  int nextId_ = 1;
};

}  // namespace eng
