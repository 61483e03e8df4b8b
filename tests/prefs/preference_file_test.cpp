// Unreadable preference files: each kind is moved aside untouched, the log names both paths,
// and the store starts from defaults on a new, working file.
#include "engine/prefs/preference_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

#include "engine/core/log.h"
#include "engine/prefs/preference_store.h"
#include "tests/prefs/prefs_test_support.h"

namespace {

using eng::LogCapture;
using eng::PreferenceStore;
using prefs_test::TempDir;

std::string randomBytes(size_t count, unsigned seed) {
  std::mt19937 rng(seed);
  std::string bytes(count, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xff);
  return bytes;
}

// A real preference file with enough keys to span several pages.
void writeValidFile(const std::string& path) {
  PreferenceStore store;
  ASSERT_TRUE(store.open(path));
  for (int i = 0; i < 300; ++i) store.setString("k" + std::to_string(i), std::string(100, 'v'));
}

void overwrite(const std::string& path, size_t offset, const std::string& bytes) {
  std::string content = prefs_test::readFile(path);
  ASSERT_GE(content.size(), offset + bytes.size());
  content.replace(offset, bytes.size(), bytes);
  prefs_test::writeFile(path, content);
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Moved-aside main files (the companions "-wal" and "-shm" left out).
std::vector<std::string> movedFiles(const TempDir& dir) {
  std::vector<std::string> main;
  for (const std::string& f : prefs_test::filesStartingWith(dir.path(), "prefs.sqlite.corrupt-")) {
    if (!endsWith(f, "-wal") && !endsWith(f, "-shm")) main.push_back(f);
  }
  return main;
}

struct BadFile {
  const char* name;
  std::function<void(const std::string& path)> make;
};

const std::vector<BadFile>& badFiles() {
  static const std::vector<BadFile> files = {
      {"random bytes",
       [](const std::string& p) { prefs_test::writeFile(p, randomBytes(8192, 1)); }},
      {"a text file",
       [](const std::string& p) { prefs_test::writeFile(p, "volume=1\nmoney=5\n"); }},
      {"a database header followed by garbage",
       [](const std::string& p) {
         prefs_test::writeFile(p, std::string("SQLite format 3\0", 16) + randomBytes(8176, 2));
       }},
      {"a database of another program",
       [](const std::string& p) {
         ASSERT_EQ(
             prefs_test::exec(p, "CREATE TABLE users(id, name); INSERT INTO users VALUES(1,'a')"),
             "");
       }},
      {"a preference table of another layout",
       [](const std::string& p) {
         ASSERT_EQ(prefs_test::exec(p, "CREATE TABLE prefs(name TEXT, v); PRAGMA user_version=1"),
                   "");
       }},
      {"a newer layout version",
       [](const std::string& p) {
         writeValidFile(p);
         ASSERT_EQ(prefs_test::exec(p, "PRAGMA user_version = 2"), "");
       }},
      {"a damaged page",
       [](const std::string& p) {
         writeValidFile(p);
         // Page 4: one of the preference rows' pages (1 is the schema, 2 and 3 the roots).
         overwrite(p, 3 * 4096 + 100, randomBytes(2000, 3));
       }},
      {"a truncated database",
       [](const std::string& p) {
         writeValidFile(p);
         std::filesystem::resize_file(p, std::filesystem::file_size(p) / 2);
       }},
  };
  return files;
}

TEST(PreferenceFileRecovery, UnreadableFilesAreMovedAsideAndTheStoreStartsFromDefaults) {
  for (const BadFile& bad : badFiles()) {
    SCOPED_TRACE(bad.name);
    TempDir dir;
    std::string path = dir.file("prefs.sqlite");
    bad.make(path);
    std::string original = prefs_test::readFile(path);

    LogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_FALSE(store.hasKey("k0"));
    EXPECT_EQ(store.getFloat("Dinheiro", 0.0f), 0.0f);

    // The file itself, plus the WAL and shared-memory files of a WAL database.
    auto moved = movedFiles(dir);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(prefs_test::readFile(moved[0]), original);
    EXPECT_TRUE(log.containsSubstring("Preferences: the file " + path + " is unreadable ("));
    EXPECT_TRUE(
        log.containsSubstring("); moved it to " + moved[0] + " and starting from defaults"));

    // The new file works.
    store.setFloat("Dinheiro", 250.0f);
    store.close();
    EXPECT_EQ(prefs_test::query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getFloat("Dinheiro"), 250.0f);
  }
}

TEST(PreferenceFileRecovery, TheWalOfAnUnreadableFileMovesWithIt) {
  TempDir dir;
  std::string path = dir.file("prefs.sqlite");
  prefs_test::writeFile(path, randomBytes(4096, 4));
  std::string wal = randomBytes(5000, 5);
  prefs_test::writeFile(path + "-wal", wal);
  prefs_test::writeFile(path + "-shm", randomBytes(32768, 6));

  PreferenceStore store;
  ASSERT_TRUE(store.open(path));
  auto moved = prefs_test::filesStartingWith(dir.path(), "prefs.sqlite.corrupt-");
  ASSERT_EQ(moved.size(), 3u);  // the file, its WAL and its shared-memory index
  ASSERT_EQ(movedFiles(dir).size(), 1u);
  EXPECT_EQ(prefs_test::readFile(movedFiles(dir)[0] + "-wal"), wal);
  store.setInt("x", 1);
  store.close();
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.getInt("x"), 1);
  EXPECT_EQ(prefs_test::query(path, "PRAGMA integrity_check"), std::vector<std::string>{"ok"});
}

// A write-ahead log left by a crash of this file replays into it; one that belongs to another
// preference file would silently replace keys, so it is damage: the file and the log are moved
// aside together (the file keeps its own values there) and the store starts from defaults.
TEST(PreferenceFileRecovery, AWriteAheadLogOfAnotherFileIsMovedAsideWithTheFile) {
  TempDir dir;
  const std::string mine = dir.file("prefs.sqlite");
  // A log with committed, not yet checkpointed frames: copied while its file is open.
  auto logOf = [&](const std::string& path, int money, std::string* mainCopy) {
    eng::PreferenceFile f;
    EXPECT_NE(f.open(path), eng::PreferenceFile::OpenResult::Failed);
    eng::PreferenceRow row;
    row.key = "money";
    row.intValue = money;
    EXPECT_TRUE(f.begin() && f.put(row) && f.commit());
    if (mainCopy) *mainCopy = prefs_test::readFile(path);
    std::string wal = prefs_test::readFile(path + "-wal");
    EXPECT_GT(wal.size(), 32u);
    return wal;
  };
  {
    PreferenceStore store;
    ASSERT_TRUE(store.open(mine));
    store.setInt("money", 500);
    store.setString("name", "Ana");
  }
  // First, this file's own log after a crash: its commit is kept.
  const std::string crashed = dir.file("crashed.sqlite");
  std::string crashedMain;
  std::string ownLog = logOf(crashed, 7, &crashedMain);
  prefs_test::writeFile(dir.file("copy.sqlite"), crashedMain);
  prefs_test::writeFile(dir.file("copy.sqlite") + "-wal", ownLog);
  {
    LogCapture log;
    PreferenceStore store;
    ASSERT_TRUE(store.open(dir.file("copy.sqlite")));
    EXPECT_EQ(store.getInt("money"), 7);
    EXPECT_FALSE(log.containsSubstring("belongs to another"));
  }

  // Then another file's log next to this one.
  std::string foreign = logOf(dir.file("other.sqlite"), 1, nullptr);
  prefs_test::writeFile(mine + "-wal", foreign);
  LogCapture log;
  PreferenceStore store;
  ASSERT_TRUE(store.open(mine));
  EXPECT_TRUE(log.containsSubstring("Preferences: the file " + mine + " is unreadable (its " +
                                    "write-ahead log " + mine +
                                    "-wal belongs to another preference file); moved it to "))
      << (log.entries().empty() ? "" : log.entries().back().message);
  EXPECT_FALSE(store.hasKey("money"));
  auto moved = movedFiles(dir);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(prefs_test::readFile(moved[0] + "-wal"), foreign);
  // The moved file alone still holds this store's values.
  std::filesystem::remove(moved[0] + "-wal");
  EXPECT_EQ(prefs_test::query(moved[0], "SELECT value FROM prefs WHERE key = 'money'"),
            std::vector<std::string>{"500"});
}

TEST(PreferenceFileRecovery, RepeatedRecoveriesKeepEveryMovedFile) {
  TempDir dir;
  std::string path = dir.file("prefs.sqlite");
  for (unsigned round = 0; round < 3; ++round) {
    prefs_test::writeFile(path, randomBytes(4096, 10 + round));
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
  }
  auto moved = movedFiles(dir);
  ASSERT_EQ(moved.size(), 3u);
  std::vector<std::string> contents;
  for (const std::string& m : moved) contents.push_back(prefs_test::readFile(m));
  for (unsigned round = 0; round < 3; ++round) {
    EXPECT_NE(std::find(contents.begin(), contents.end(), randomBytes(4096, 10 + round)),
              contents.end());
  }
}

TEST(PreferenceFileRecovery, AnEmptyFileIsANewStoreNotACorruptOne) {
  TempDir dir;
  std::string path = dir.file("prefs.sqlite");
  prefs_test::writeFile(path, "");
  LogCapture log;
  PreferenceStore store;
  ASSERT_TRUE(store.open(path));
  EXPECT_TRUE(prefs_test::filesStartingWith(dir.path(), "prefs.sqlite.corrupt-").empty());
  EXPECT_TRUE(log.entries().empty());
  store.setInt("x", 2);
  store.close();
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.getInt("x"), 2);
}

}  // namespace
