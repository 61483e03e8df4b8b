// A writer process is killed with SIGKILL at random moments, over and over. After every kill
// the file must open, pass SQLite's integrity check, and hold one committed state: every key
// carries the values of the same loop iteration (each commit is one transaction), and no
// commit that the writer saw complete has been lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "tests/prefs/prefs_test_support.h"

namespace {

using eng::PreferenceStore;
using Clock = std::chrono::steady_clock;

constexpr int kKeysPerType = 6;
constexpr long long kStampsPerRun = 1000000;  // loop iterations a writer run may number
constexpr int kRuns = 40;
constexpr auto kTimeBudget = std::chrono::seconds(60);      // bound on the whole test
constexpr auto kWriterLifetime = std::chrono::seconds(20);  // a writer left alone stops

// Written by the writer, read by the test: the stamp of the latest commit it saw complete.
struct Shared {
  std::atomic<long long> lastSaved;
};

// The values of iteration `stamp` (stamp = run * kStampsPerRun + iteration).
int intValue(long long stamp, int j) {
  return static_cast<int>(stamp * kKeysPerType + j);
}
float floatValue(long long stamp, int j) {
  // Exact in a float: at most 2^22 distinct iterations per run times four.
  return static_cast<float>((stamp % kStampsPerRun) * 4 + (j % 4)) + 0.5f;
}
std::string stringValue(long long stamp, int j) {
  // Lengths up to a few kilobytes put some values on overflow pages.
  std::string text = "s" + std::to_string(stamp) + "/" + std::to_string(j) + ":";
  text.append(static_cast<size_t>((stamp * 37 + j * 101) % 3000), static_cast<char>('a' + j));
  return text;
}
std::string key(const char* kind, int j) {
  return std::string(kind) + std::to_string(j);
}

[[noreturn]] void runWriter(const std::string& path, int run, Shared* shared) {
  eng::Log::setPrintEnabled(false);
  PreferenceStore store;
  if (!store.open(path)) _exit(3);
  const auto start = Clock::now();
  for (long long n = 0; n < kStampsPerRun; ++n) {
    const long long stamp = run * kStampsPerRun + n;
    // Every so often the whole store is cleared and rewritten in the same commit.
    if (n % 50 == 49) store.deleteAll();
    for (int j = 0; j < kKeysPerType; ++j) {
      store.setInt(key("i", j), intValue(stamp, j));
      store.setFloat(key("f", j), floatValue(stamp, j));
      store.setString(key("s", j), stringValue(stamp, j));
    }
    if (n % 2 == 0) {
      store.setInt("toggle", intValue(stamp, 0));
    } else {
      store.deleteKey("toggle");
    }
    const double now = std::chrono::duration<double>(Clock::now() - start).count();
    switch (n % 8) {
      case 0:
        store.onQuit();
        break;  // commit plus checkpoint into the main file
      case 3:
        store.onPause();
        break;
      case 5:
        store.save();
        break;
      default:
        store.tick(now);
        break;
    }
    if (store.dirtyCount() == 0) shared->lastSaved.store(stamp);
    if (Clock::now() - start > kWriterLifetime) break;
  }
  _exit(0);
}

// Checks the reopened file; returns the committed stamp, or -1 when nothing was committed.
long long checkFile(const std::string& path) {
  eng::LogCapture log;
  long long stamp = -1;
  {
    PreferenceStore store;
    EXPECT_TRUE(store.open(path));
    EXPECT_FALSE(log.containsSubstring("unreadable"));
    if (!store.hasKey("i0")) {
      for (const char* kind : {"i", "f", "s"}) {
        for (int j = 0; j < kKeysPerType; ++j) EXPECT_FALSE(store.hasKey(key(kind, j)));
      }
      EXPECT_FALSE(store.hasKey("toggle"));
    } else {
      stamp = store.getInt("i0") / kKeysPerType;
      SCOPED_TRACE("committed stamp " + std::to_string(stamp));
      for (int j = 0; j < kKeysPerType; ++j) {
        EXPECT_EQ(store.getInt(key("i", j), -1), intValue(stamp, j));
        EXPECT_EQ(store.getFloat(key("f", j), -1.0f), floatValue(stamp, j));
        EXPECT_EQ(store.getString(key("s", j)), stringValue(stamp, j));
      }
      const bool toggled = stamp % kStampsPerRun % 2 == 0;
      EXPECT_EQ(store.hasKey("toggle"), toggled);
      if (toggled) {
        EXPECT_EQ(store.getInt("toggle", -1), intValue(stamp, 0));
      }
    }
  }
  EXPECT_EQ(prefs_test::query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
  const size_t rows = stamp < 0 ? 0 : 3 * kKeysPerType + (stamp % 2 == 0 ? 1 : 0);
  EXPECT_EQ(prefs_test::query(path, "SELECT count(*) FROM prefs"),
            std::vector<std::string>{std::to_string(rows)});
  return stamp;
}

TEST(PreferenceCrash, AWriterKilledAtRandomMomentsLeavesEveryKeyAtAWrittenValue) {
  prefs_test::TempDir dir;
  const std::string path = dir.file("prefs.sqlite");
  void* memory =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  Shared* shared = new (memory) Shared{};

  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayMicros(200, 30000);
  const auto start = Clock::now();
  long long lastSeen = -1;
  int runsThatCommitted = 0;
  int delayScale = 1;
  int run = 0;
  for (; run < kRuns && Clock::now() - start < kTimeBudget; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    shared->lastSaved.store(-1);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) runWriter(path, run, shared);

    // On a loaded machine the writer may not reach its first commit before the kill; the
    // delays then grow, so that the kills keep landing while it commits.
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(rng) * delayScale));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself, status " << status;

    const long long saved = shared->lastSaved.load();
    const long long stamp = checkFile(path);
    if (::testing::Test::HasFailure()) break;
    EXPECT_GE(stamp, saved) << "a completed commit was lost";
    EXPECT_GE(stamp, lastSeen) << "the file went back to an older state";
    if (stamp > lastSeen) {
      ++runsThatCommitted;
    } else if (delayScale < 16) {
      delayScale *= 2;
    }
    lastSeen = stamp;
  }
  munmap(memory, sizeof(Shared));
  // The kills must mostly have landed while the writer was committing, not before it began.
  EXPECT_GT(runsThatCommitted, run / 2);
}

}  // namespace
