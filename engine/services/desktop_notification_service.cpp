/*
 * Keeps the reminder schedule as JSON text in the preference store and shows reminders through a
 * presenter, notify-send or the log. start() parses the saved text, hands the result to restore()
 * and then calls presentDue(). scheduleChanged() writes the whole schedule back, so its keys must
 * match those start() reads.
 */
#include "engine/services/desktop_notification_service.h"

#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/services/external_process.h"

namespace eng {
namespace {

using json = nlohmann::json;

// The log line is written even when notify-send takes over. The "--" argument ends the options, so
// a title starting with a dash is still shown as text.
void showOnDesktop(const ScheduledNotification& n) {
  Log::info("Reminder: " + n.notification.title + " - " + n.notification.text);
  static const std::string notifySend = ExternalProcess::find("notify-send");
  if (notifySend.empty()) return;
  // notify-send may wait for the notification daemon; never on the frame loop.
  std::vector<std::string> args = {notifySend, "--app-name=busgame", "--", n.notification.title,
                                   n.notification.text};
  std::thread([args] {
    int code = 0;
    // A failed start is already logged by run(), so only a bad exit status is reported here; -1
    // means the program was ended by a signal.
    if (ExternalProcess::run(args, nullptr, code) && code != 0) {
      Log::warning("Notifications: notify-send failed with status " + std::to_string(code));
    }
  }).detach();
}

// Tolerant reads: a hand-edited or damaged entry gives empty text, never an exception.
std::string text(const json& e, const char* key) {
  auto it = e.find(key);
  return it != e.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

DesktopNotificationService::DesktopNotificationService(PreferenceStore* store, Clock clock,
                                                       Presenter presenter)
    : NotificationService(std::move(clock)), store_(store), presenter_(std::move(presenter)) {}

void DesktopNotificationService::start() {
  // Without a store or a saved schedule there is nothing to restore, and control goes straight to
  // presentDue().
  if (store_ && store_->hasKey(kStoreKey)) {
    std::string saved = store_->getString(kStoreKey);
    // With exceptions off, malformed text gives a discarded value; is_object() is false for it, so
    // it takes the unreadable branch below.
    json root = json::parse(saved, nullptr, /*allow_exceptions=*/false);
    std::vector<ScheduledNotification> pending;
    int next = 1;
    bool ok = root.is_object() && root.contains("pending") && root["pending"].is_array();
    if (ok) {
      if (root.contains("nextId") && root["nextId"].is_number_integer())
        next = root["nextId"].get<int>();
      for (const auto& e : root["pending"]) {
        // The id and fire time are required, while the texts may be missing. One bad entry rejects
        // the whole schedule: if the third of three is damaged, the two already read are dropped
        // as well.
        if (!e.is_object() || !e.contains("id") || !e["id"].is_number_integer() ||
            !e.contains("fireTime") || !e["fireTime"].is_number_integer()) {
          ok = false;
          break;
        }
        ScheduledNotification s;
        s.id = e["id"].get<int>();
        s.fireTime = e["fireTime"].get<int64_t>();
        s.channelId = text(e, "channel");
        s.notification.title = text(e, "title");
        s.notification.text = text(e, "text");
        s.notification.smallIcon = text(e, "smallIcon");
        s.notification.largeIcon = text(e, "largeIcon");
        pending.push_back(std::move(s));
      }
    }
    if (ok) {
      restore(std::move(pending), next);
    } else {
      Log::warning(std::string("Notifications: the saved schedule (preference '") + kStoreKey +
                   "') is unreadable; starting with no scheduled notification.");
      restore({}, 1);
      // Overwrites the damaged text with an empty schedule, so the next start does not meet it
      // again.
      scheduleChanged();
    }
  }
  // Must follow restore(), or reminders that came due while the game was closed would not be among
  // those checked.
  presentDue();
}

void DesktopNotificationService::present(const ScheduledNotification& notification) {
  if (presenter_) {
    presenter_(notification);
  } else {
    showOnDesktop(notification);
  }
}

void DesktopNotificationService::scheduleChanged() {
  if (!store_) return;
  // An explicit array makes an empty schedule save as []; a default json value would save as null,
  // which start() rejects as unreadable.
  json list = json::array();
  for (const auto& p : pending()) {
    list.push_back({{"id", p.id},
                    {"channel", p.channelId},
                    {"title", p.notification.title},
                    {"text", p.notification.text},
                    {"smallIcon", p.notification.smallIcon},
                    {"largeIcon", p.notification.largeIcon},
                    {"fireTime", p.fireTime}});
  }
  json root = {{"nextId", nextId()}, {"pending", list}};
  store_->setString(kStoreKey, root.dump());
}

}  // namespace eng
