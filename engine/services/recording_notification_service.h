#pragma once
// A notification service for tests and headless runs: it presents nothing, it records.
#include <vector>

#include "engine/services/notification_service.h"

namespace eng {

class RecordingNotificationService : public NotificationService {
 public:
  explicit RecordingNotificationService(Clock clock = {}) : NotificationService(std::move(clock)) {}

  // Notifications that came due and were presented, in order.
  const std::vector<ScheduledNotification>& presented() const { return presented_; }
  int cancelAllCount() const { return cancelAllCount_; }

 protected:
  void present(const ScheduledNotification& n) override { presented_.push_back(n); }
  void withdrawShown() override { ++cancelAllCount_; }

 private:
  std::vector<ScheduledNotification> presented_;
  int cancelAllCount_ = 0;
};

}  // namespace eng
