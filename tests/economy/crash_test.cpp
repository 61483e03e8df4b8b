// Crash safety of the saved progression under the game's real write pattern: the writer
// (crash_writer.cpp) is killed with SIGKILL at random moments; after each kill the store file
// opens without being judged unreadable, passes SQLite's integrity check, holds a money and
// ownership state the writer really had, and has lost no more than the last second of changes.
//
// Kills: ECONOMY_CRASH_KILLS (default 20 here; scripts/economy-crash-soak runs 200). The writer
// is CRASH_WRITER_EXE, or ECONOMY_CRASH_WRITER when set (a copy that a rebuild cannot replace
// while the soak runs).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"

namespace {

namespace fs = std::filesystem;

struct State {
  int64_t ns;
  long long money;
  unsigned mask;
};

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Runs the writer for `ms` milliseconds, kills it, and returns every state it printed and the
// moment of the kill.
std::vector<State> runAndKill(const std::string& writer, const std::string& file, int ms,
                              int64_t& killNs) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    execl(writer.c_str(), writer.c_str(), file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  char buf[65536];
  while (std::chrono::steady_clock::now() < deadline) {
    const ssize_t n = read(out[0], buf, sizeof buf);
    if (n > 0)
      text.append(buf, static_cast<size_t>(n));
    else
      usleep(500);
  }
  kill(pid, SIGKILL);
  killNs = nowNs();
  int status = 0;
  waitpid(pid, &status, 0);
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
    text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  std::vector<State> states;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    State s{};
    std::istringstream l(line);
    if (l >> s.ns >> s.money >> s.mask) states.push_back(s);  // a torn last line is skipped
  }
  return states;
}

std::string integrity(const std::string& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return "cannot open";
  }
  std::string result = "no answer";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return result;
}

TEST(EconomyCrash, KilledWritersLeaveAReadableStoreWithAStateTheyHadAndLoseAtMostASecond) {
  const char* env = std::getenv("ECONOMY_CRASH_KILLS");
  const int kills = env ? std::max(1, std::atoi(env)) : 20;
  const char* writerEnv = std::getenv("ECONOMY_CRASH_WRITER");
  const std::string writer = writerEnv ? writerEnv : CRASH_WRITER_EXE;
  const fs::path dir = fs::temp_directory_path() / ("economy_crash_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "prefs.sqlite").string();
  std::mt19937 rng(20261225);
  std::uniform_int_distribution<int> after(80, 2600);  // ms: before and after the first commit
  double worstLoss = 0;
  int withLoss = 0, silent = 0;
  std::optional<State> last;  // the state found in the store after the previous kill
  for (int k = 0; k < kills; ++k) {
    int64_t killNs = 0;
    // The first writer lives long enough to make the store's first commit (a second of its
    // own clock, whatever the machine's load at its start); later ones die at any moment.
    const int ms = k == 0 ? 2500 : after(rng);
    std::vector<State> states = runAndKill(writer, file, ms, killNs);
    // Killed before it printed its first state (a slow start): the store must still hold the
    // state the previous writer left, so that is the one state this writer had.
    if (states.empty()) {
      ASSERT_TRUE(last.has_value()) << "kill " << k << ": the first writer printed nothing";
      states.push_back(*last);
      ++silent;
    }
    ASSERT_EQ(integrity(file), "ok") << "kill " << k;
    eng::PreferenceStore store;
    eng::LogCapture log;
    ASSERT_TRUE(store.open(file)) << "kill " << k;
    ASSERT_FALSE(log.containsSubstring("unreadable")) << "kill " << k;
    const float money = store.getFloat("Dinheiro", -1);
    unsigned mask = 0;
    for (int n = 1; n <= 15; ++n) {
      const std::string key = "Carro" + std::to_string(n);
      ASSERT_TRUE(store.hasKey(key)) << "kill " << k << " " << key;
      const float v = store.getFloat(key, -1);
      ASSERT_TRUE(v == 0.0f || v == 1.0f) << "kill " << k << " " << key << " = " << v;
      if (v == 1.0f) mask |= 1u << (n - 1);
    }
    store.close();
    // The stored pair is one the writer had; the first state after it is the first change
    // lost, and it must be no older than a second (plus a frame and the commit's own time).
    int found = -1;
    for (int i = static_cast<int>(states.size()) - 1; i >= 0; --i)
      if (static_cast<float>(states[static_cast<size_t>(i)].money) == money &&
          states[static_cast<size_t>(i)].mask == mask) {
        found = i;
        break;
      }
    ASSERT_GE(found, 0) << "kill " << k << ": money " << money << " with buses " << mask
                        << " was never the writer's state";
    last = states[static_cast<size_t>(found)];
    last->ns = killNs;
    if (static_cast<size_t>(found + 1) < states.size()) {
      const double lost = (killNs - states[static_cast<size_t>(found + 1)].ns) * 1e-9;
      worstLoss = std::max(worstLoss, lost);
      ++withLoss;
      EXPECT_LE(lost, 1.0 + 1.0 / 60 + 0.1) << "kill " << k;
    }
  }
  std::printf(
      "%d kills (%d before the writer's first state), %d lost recent changes, the worst "
      "%.3f s\n",
      kills, silent, withLoss, worstLoss);
  fs::remove_all(dir);
}

}  // namespace
