/*
 * Keeps a list of channels and a list of pending notifications, and takes entries out of the
 * second as their time comes. schedule() checks a request against the channels and stamps it with
 * an absolute time. No timer runs here, so presentDue() has to be called repeatedly; it hands the
 * due entries to the virtual present(). Both call scheduleChanged() once the list is in its new
 * state.
 */
#include "engine/services/notification_service.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

NotificationService::NotificationService(Clock clock) : clock_(std::move(clock)) {
  if (!clock_) {
    clock_ = [] {
      using namespace std::chrono;
      return static_cast<int64_t>(
          duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    };
  }
}

void NotificationService::registerChannel(const NotificationChannel& channel) {
  if (channel.id.empty()) {
    Log::warning("Notifications: a channel needs an id; not registered.");
    return;
  }
  auto it = std::find_if(channels_.begin(), channels_.end(),
                         [&](const NotificationChannel& c) { return c.id == channel.id; });
  if (it != channels_.end()) {
    *it = channel;
  } else {
    channels_.push_back(channel);
  }
}

int NotificationService::schedule(const LocalNotification& notification,
                                  std::string_view channelId) {
  bool known = std::any_of(channels_.begin(), channels_.end(),
                           [&](const NotificationChannel& c) { return c.id == channelId; });
  if (!known) {
    Log::warning("Notifications: channel '" + std::string(channelId) +
                 "' is not registered; notification not scheduled.");
    return -1;
  }
  if (notification.title.empty()) {
    Log::warning("Notifications: a notification needs a title; not scheduled.");
    return -1;
  }
  // NaN compares false with < 0, so the sign test alone would let it through; isfinite also
  // refuses infinity.
  if (!std::isfinite(notification.fireInSeconds) || notification.fireInSeconds < 0) {
    Log::warning("Notifications: the delay of '" + notification.title +
                 "' must be 0 seconds or more; not scheduled.");
    return -1;
  }
  ScheduledNotification s;
  s.id = nextId_++;
  s.channelId = std::string(channelId);
  s.notification = notification;
  // The clock counts whole seconds, so the delay is rounded: at time 100, 2.5 gives 103, while 0.4
  // gives 100 and is due at the next presentDue().
  s.fireTime = now() + static_cast<int64_t>(std::llround(notification.fireInSeconds));
  pending_.push_back(std::move(s));
  scheduleChanged();
  return pending_.back().id;
}

void NotificationService::cancelAll() {
  pending_.clear();
  withdrawShown();
  scheduleChanged();
}

int NotificationService::presentDue() {
  int64_t t = now();
  // Due entries leave pending_ before present() runs, so an override that schedules again does not
  // disturb the list being walked.
  std::vector<ScheduledNotification> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->fireTime <= t) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return 0;
  std::sort(due.begin(), due.end(),
            [](const auto& a, const auto& b) { return a.fireTime < b.fireTime; });
  for (const auto& n : due) present(n);
  scheduleChanged();
  return static_cast<int>(due.size());
}

// Keeps new ids above the restored ones: ids 3 and 7 with nextId 5 make the next id 8.
// scheduleChanged() is not called.
void NotificationService::restore(std::vector<ScheduledNotification> pending, int nextId) {
  pending_ = std::move(pending);
  nextId_ = std::max(1, nextId);
  for (const auto& p : pending_) nextId_ = std::max(nextId_, p.id + 1);
}

}  // namespace eng
