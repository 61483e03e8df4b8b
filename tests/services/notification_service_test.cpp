// Local notifications: channel and request checks, the reminder replaced at each start, and the
// desktop schedule surviving a restart through the preference store.
#include "engine/services/notification_service.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "engine/services/desktop_notification_service.h"
#include "engine/services/recording_notification_service.h"

namespace eng::test {
namespace {

// Runs the notification services on a settable clock, a local variable captured by reference, so
// due times are checked without waiting. The recording service covers refusal and presentation
// within one instance. The desktop tests instead build several services one after another on a
// single in-memory store, each one acting as a new launch of the game. A service is started before
// its schedule is read, since that is when saved entries load and overdue ones are shown.
NotificationChannel defaultChannel() {
  return {"default_channel", "Default Channel", "Generic Notification",
          NotificationImportance::Default};
}

// The last value is a delay in seconds from the moment of scheduling, not a clock time: scheduled
// at 1000, it falls due at 2800.
LocalNotification reminder() {
  return {"Não esqueça de jogar", "Estamos te aguardando!", "icon_small", "icon_large", 1800};
}

TEST(NotificationServiceTest, RefusesWhatCannotBeShown) {
  int64_t now = 1000;
  RecordingNotificationService service([&] { return now; });
  LocalNotification untitled = reminder();
  untitled.title.clear();
  LocalNotification negative = reminder();
  negative.fireInSeconds = -5;
  struct Case {
    LocalNotification n;
    std::string channel;
    std::string message;
  };
  const Case cases[] = {
      {reminder(), "default_channel",
       "Notifications: channel 'default_channel' is not registered; notification not scheduled."},
      {untitled, "default_channel", "Notifications: a notification needs a title; not scheduled."},
      {negative, "default_channel",
       "Notifications: the delay of 'Não esqueça de jogar' must be 0 seconds or more; not "
       "scheduled."},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Order matters here: case 0 runs before any channel exists, and the channel is added just
    // before case 1 so that the later cases fail on their title or delay alone.
    if (i == 1) service.registerChannel(defaultChannel());
    LogCapture log;
    EXPECT_EQ(service.schedule(cases[i].n, cases[i].channel), -1);
    EXPECT_TRUE(log.contains(cases[i].message)) << cases[i].message;
  }
  // A refused request must leave nothing behind, even though two of the three named a registered
  // channel.
  EXPECT_TRUE(service.pending().empty());
}

TEST(NotificationServiceTest, ScheduledNotificationIsPresentedWhenDue) {
  int64_t now = 1000;
  RecordingNotificationService service([&] { return now; });
  service.registerChannel(defaultChannel());
  int id = service.schedule(reminder(), "default_channel");
  EXPECT_GT(id, 0);
  ASSERT_EQ(service.pending().size(), 1u);
  EXPECT_EQ(service.pending()[0].fireTime, 2800);
  // One second early presents nothing; at exactly 2800 it is presented, so the due time itself
  // counts as due.
  now = 2799;
  EXPECT_EQ(service.presentDue(), 0);
  now = 2800;
  EXPECT_EQ(service.presentDue(), 1);
  ASSERT_EQ(service.presented().size(), 1u);
  EXPECT_EQ(service.presented()[0].notification.title, "Não esqueça de jogar");
  EXPECT_EQ(service.presented()[0].id, id);
  EXPECT_TRUE(service.pending().empty());
}

// The reminder component's start: cancel all, register the channel, schedule 30 minutes ahead.
void startScene(NotificationService& s) {
  // Cancelling first keeps repeated starts from piling up reminders, and the channel must be
  // registered before scheduling or the request is refused with -1.
  s.cancelAll();
  s.registerChannel(defaultChannel());
  s.schedule(reminder(), "default_channel");
}

TEST(DesktopNotificationServiceTest, TwoStartsWithinHalfAnHourLeaveOneReminder) {
  PreferenceStore store;  // in memory: no file opened
  int64_t now = 10'000;
  std::vector<std::string> shown;
  auto presenter = [&](const ScheduledNotification& n) { shown.push_back(n.notification.title); };
  {
    DesktopNotificationService first(
        &store, [&] { return now; }, presenter);
    first.start();
    startScene(first);
  }
  now += 600;  // the game is started again ten minutes later
  {
    DesktopNotificationService second(
        &store, [&] { return now; }, presenter);
    second.start();
    ASSERT_EQ(second.pending().size(), 1u);  // the saved reminder came back
    EXPECT_TRUE(shown.empty());              // and it is not due yet
    startScene(second);
    ASSERT_EQ(second.pending().size(), 1u);
    // The restored reminder was due at 11800; the replacement is due at 10600 + 1800 = 12400.
    EXPECT_EQ(second.pending()[0].fireTime, now + 1800);
  }
  now += 1800;  // next start after the reminder's time: it is presented once and dropped
  DesktopNotificationService third(
      &store, [&] { return now; }, presenter);
  // The clock now reads exactly 12400, and start() alone presents the reminder; no presentDue()
  // call is needed.
  third.start();
  EXPECT_EQ(shown, std::vector<std::string>{"Não esqueça de jogar"});
  EXPECT_TRUE(third.pending().empty());
  DesktopNotificationService fourth(
      &store, [&] { return now; }, presenter);
  // Nothing is shown again, so the third service must also have removed the entry from the store,
  // not just from its own list.
  fourth.start();
  EXPECT_EQ(shown.size(), 1u);
}

TEST(DesktopNotificationServiceTest, UnreadableSavedScheduleStartsEmpty) {
  // Three kinds of damage: text that does not parse, an entry whose id has the wrong type, and
  // valid JSON whose top level is an array instead of an object.
  for (const char* saved : {"{not json", R"({"pending": [{"id": "x"}]})", R"([1, 2])"}) {
    SCOPED_TRACE(saved);
    PreferenceStore store;
    store.setString(DesktopNotificationService::kStoreKey, saved);
    LogCapture log;
    DesktopNotificationService service(
        &store, [] { return int64_t{5}; }, [](const ScheduledNotification&) {});
    service.start();
    EXPECT_TRUE(service.pending().empty());
    EXPECT_TRUE(
        log.contains("Notifications: the saved schedule (preference 'engine.notifications') is "
                     "unreadable; starting with no "
                     "scheduled notification."));
    // A new schedule still works and is saved over the damaged one.
    startScene(service);
    EXPECT_NE(store.getString(DesktopNotificationService::kStoreKey).find("Estamos te aguardando!"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace eng::test
