/*
 * Runs PreferenceStore against real SQLite files in a scratch folder. Values go in through the
 * typed setters and are read back through the getters; prefs_test::query then opens a connection
 * of its own, so it sees what was committed and not what the store still holds in memory. Many
 * tests close or destroy the store and open the file again to prove that a value came from disk.
 * The dirty and commit counters tell a pending change from a written one. The fixture gives each
 * test a fresh folder, while the singleton test makes its own and must reset the shared store.
 */
#include "engine/prefs/preference_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <variant>

#include "engine/core/log.h"
#include "tests/prefs/prefs_test_support.h"

namespace {

using eng::LogCapture;
using eng::PreferenceStore;
using prefs_test::TempDir;

using Value = std::variant<int, float, std::string>;

// The alternative held by the variant picks both the setter and the getter, so one table covers
// the three value types.
struct Case {
  std::string key;
  Value value;
};

// get_if returns null for the alternatives that are not held, so exactly one of the three setters
// runs.
void setValue(PreferenceStore& store, const Case& c) {
  if (const int* i = std::get_if<int>(&c.value)) store.setInt(c.key, *i);
  if (const float* f = std::get_if<float>(&c.value)) store.setFloat(c.key, *f);
  if (const std::string* s = std::get_if<std::string>(&c.value)) store.setString(c.key, *s);
}

// Reads the key with the type of the expected value and compares bit for bit for floats.
void expectValue(const PreferenceStore& store, const Case& c) {
  SCOPED_TRACE("key \"" + c.key + "\"");
  // A failed ASSERT returns from this helper only; the caller's loop goes on with the next case.
  ASSERT_TRUE(store.hasKey(c.key));
  if (const int* i = std::get_if<int>(&c.value)) {
    // The defaults used here (-7, -7.0f, "default") must not occur as values in the table, or a
    // read that fell back to the default would pass as a hit.
    EXPECT_EQ(store.getInt(c.key, -7), *i);
  }
  if (const float* f = std::get_if<float>(&c.value)) {
    float got = store.getFloat(c.key, -7.0f);
    // NaN differs from itself, so EXPECT_EQ could not succeed; any NaN is accepted here.
    if (std::isnan(*f)) {
      EXPECT_TRUE(std::isnan(got));
    } else {
      EXPECT_EQ(got, *f);
      // -0.0f == 0.0f is true, so the sign needs a check of its own.
      EXPECT_EQ(std::signbit(got), std::signbit(*f));
    }
  }
  if (const std::string* s = std::get_if<std::string>(&c.value)) {
    EXPECT_EQ(store.getString(c.key, "default"), *s);
  }
}

// Keys must stay distinct, because one test compares the number of rows in the file with the size
// of this table. Strings with an embedded nul need an explicit length: "nul\0inside" is 3 + 1 + 6
// = 10 bytes, and without the count it would end at "nul".
const std::vector<Case>& roundTripCases() {
  static const std::vector<Case> cases = {
      {"Dinheiro", 15000.0f},
      {"Carro1", 1.0f},
      {"negative zero", -0.0f},
      {"tiny", std::numeric_limits<float>::denorm_min()},
      {"largest", std::numeric_limits<float>::max()},
      {"infinite", -std::numeric_limits<float>::infinity()},
      {"not a number", std::numeric_limits<float>::quiet_NaN()},
      {"fraction", 0.1f},
      {"WheelTransform", 3},
      {"int min", std::numeric_limits<int>::min()},
      {"int max", std::numeric_limits<int>::max()},
      {"empty", std::string()},
      {"name", std::string("Ônibus ☺ 東京")},
      {"quotes'); DROP TABLE prefs; --", std::string("'\"; DELETE FROM prefs; --")},
      {std::string("nul\0inside", 10), std::string("a\0b", 3)},
      {"long", std::string(20000, 'x')},
      {"", 42},
  };
  return cases;
}

class PreferenceStoreTest : public ::testing::Test {
 protected:
  // Must be declared before path, whose initialiser calls dir.file(). Stores local to a test body
  // are destroyed before the fixture, so the file is closed by the time the folder is removed.
  TempDir dir;
  std::string path = dir.file("prefs.sqlite");
};

TEST_F(PreferenceStoreTest, ValuesOfEachTypeSurviveCloseAndReopen) {
  {
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    for (const Case& c : roundTripCases()) setValue(store, c);
    // Nothing has been saved or ticked yet, so this pass checks the values pending in memory; the
    // pass after reopening checks the file.
    for (const Case& c : roundTripCases()) expectValue(store, c);
    // There is no save() before this: close() itself has to commit what is pending.
    store.close();
    // A closed store holds nothing of the file any more.
    EXPECT_FALSE(store.hasKey("Dinheiro"));
  }
  // A separate object, so nothing can be left over in memory from the first store.
  PreferenceStore reopened;
  ASSERT_TRUE(reopened.open(path));
  for (const Case& c : roundTripCases()) expectValue(reopened, c);
  EXPECT_EQ(prefs_test::query(path, "SELECT count(*) FROM prefs"),
            std::vector<std::string>{std::to_string(roundTripCases().size())});
}

TEST_F(PreferenceStoreTest, ReadingAnotherTypeReturnsTheDefaultAndWritingOneReplacesIt) {
  PreferenceStore store;
  ASSERT_TRUE(store.open(path));
  store.setInt("i", 5);
  store.setFloat("f", 2.5f);
  store.setString("s", "text");
  // A true flag means that the read is expected to miss. The "absent" row has three of them, since
  // a key that does not exist misses for every type.
  struct Mismatch {
    const char* key;
    bool readInt, readFloat, readString;  // which reads must fall back to the default
  };
  for (const Mismatch& m :
       {Mismatch{"i", false, true, true}, Mismatch{"f", true, false, true},
        Mismatch{"s", true, true, false}, Mismatch{"absent", true, true, true}}) {
    SCOPED_TRACE(m.key);
    // Comparing two booleans lets one line check hits and misses. For "i", getInt gives 5, so 5 ==
    // -1 is false and matches readInt = false. This needs stored values that differ from the
    // defaults.
    EXPECT_EQ(store.getInt(m.key, -1) == -1, m.readInt);
    EXPECT_EQ(store.getFloat(m.key, -1.5f) == -1.5f, m.readFloat);
    EXPECT_EQ(store.getString(m.key, "dflt") == "dflt", m.readString);
  }

  // A write of another type changes the key's type, in memory and in the file.
  store.setString("i", "now text");
  store.setInt("s", 9);
  store.close();
  ASSERT_TRUE(store.open(path));
  // The old type must miss after the reload as well, which shows that the int was replaced and not
  // kept beside the string.
  EXPECT_EQ(store.getInt("i", -1), -1);
  EXPECT_EQ(store.getString("i"), "now text");
  EXPECT_EQ(store.getInt("s"), 9);
  EXPECT_EQ(store.getString("s", "dflt"), "dflt");
}

TEST_F(PreferenceStoreTest, DeletionsArePersistedByTheNextCommit) {
  PreferenceStore store;
  ASSERT_TRUE(store.open(path));
  store.setInt("RESOLUCAO", 7);
  store.setFloat("VOLUME", 0.5f);
  store.setString("keep", "yes");
  // Commits first, so that the deletion below has a real row to remove.
  store.save();

  store.deleteKey("RESOLUCAO");
  store.deleteKey("never existed");
  EXPECT_FALSE(store.hasKey("RESOLUCAO"));
  EXPECT_EQ(store.getInt("RESOLUCAO", 3), 3);
  // One and not two: deleting a key that the open store does not hold leaves nothing to commit.
  EXPECT_EQ(store.dirtyCount(), 1);
  // The file still has the key until the commit.
  EXPECT_EQ(prefs_test::query(path, "SELECT count(*) FROM prefs WHERE key = 'RESOLUCAO'"),
            std::vector<std::string>{"1"});
  store.save();
  EXPECT_EQ(prefs_test::query(path, "SELECT count(*) FROM prefs WHERE key = 'RESOLUCAO'"),
            std::vector<std::string>{"0"});

  // Delete then write again before a commit: the new value wins.
  store.deleteKey("VOLUME");
  store.setFloat("VOLUME", 0.25f);
  store.close();
  ASSERT_TRUE(store.open(path));
  EXPECT_FALSE(store.hasKey("RESOLUCAO"));
  EXPECT_EQ(store.getFloat("VOLUME"), 0.25f);
  EXPECT_EQ(store.getString("keep"), "yes");

  // deleteAll removes every row; keys written after it in the same commit stay.
  store.deleteAll();
  // The deletion shows in memory at once, before any commit.
  EXPECT_FALSE(store.hasKey("keep"));
  store.setInt("after", 1);
  store.close();
  ASSERT_TRUE(store.open(path));
  EXPECT_FALSE(store.hasKey("keep"));
  EXPECT_FALSE(store.hasKey("VOLUME"));
  EXPECT_EQ(store.getInt("after"), 1);
  EXPECT_EQ(prefs_test::query(path, "SELECT key FROM prefs"), std::vector<std::string>{"after"});
}

TEST_F(PreferenceStoreTest, WritingTheValueAKeyHoldsMarksNothing) {
  {
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    for (const Case& c : roundTripCases()) setValue(store, c);
    store.save();
    // The baseline must be clean, or the later zero would say nothing about the repeated writes.
    ASSERT_EQ(store.dirtyCount(), 0);
    const std::int64_t commits = store.commitCount();
    // The per-frame pattern of the money display and the garage.
    for (int frame = 0; frame < 3; ++frame) {
      // The table includes NaN, so the store cannot decide "unchanged" with a plain ==, which
      // would mark that key dirty on each pass.
      for (const Case& c : roundTripCases()) setValue(store, c);
    }
    EXPECT_EQ(store.dirtyCount(), 0);
    store.save();
    // 100 s is far beyond the commit interval, so only the lack of changes can hold the commit
    // back.
    store.tick(100.0);
    EXPECT_EQ(store.commitCount(), commits);

    store.setFloat("Dinheiro", 15001.0f);
    store.setFloat("Dinheiro", 15002.0f);
    // The count is of changed keys, not of writes: two writes to one key give 1.
    EXPECT_EQ(store.dirtyCount(), 1);
    // 0 and -0 compare equal but are different values.
    store.setFloat("negative zero", 0.0f);
    EXPECT_EQ(store.dirtyCount(), 2);
  }
  // Values loaded from the file count as held, too.
  PreferenceStore reopened;
  // The first store left its scope with two dirty keys and no save(), so finding 15002 here also
  // proves that the destructor commits.
  ASSERT_TRUE(reopened.open(path));
  reopened.setFloat("Dinheiro", 15002.0f);
  reopened.setFloat("negative zero", 0.0f);
  reopened.setString("long", std::string(20000, 'x'));
  EXPECT_EQ(reopened.dirtyCount(), 0);
  for (const Case& c : roundTripCases()) setValue(reopened, c);
  EXPECT_EQ(reopened.dirtyCount(), 2);  // the two keys changed above, set back
}

TEST_F(PreferenceStoreTest, TickCommitsAtMostOncePerSecond) {
  PreferenceStore store;
  ASSERT_TRUE(store.open(path));
  struct Frame {
    double time;                // s, unscaled
    int money;                  // value written this frame (the same value changes nothing)
    bool explicitSave;          // save() after the tick
    std::int64_t commitsAfter;  // commits made so far
  };
  // The second is measured from the last commit of either kind. After the save at 3.20, the tick
  // at 4.15 is 0.95 s later and waits, while 4.25 is 1.05 s later and commits. After the jump back
  // to 2.00, which commits at once, 2.50 waits and 3.00 commits.
  const Frame frames[] = {
      {0.00, 1, false, 1},  // first change: committed at once
      {0.50, 2, false, 1},
      {0.99, 2, false, 1},
      {1.00, 2, false, 2},  // a second after the last commit
      {1.50, 2, false, 2},
      {3.00, 2, false, 2},  // nothing dirty: nothing to commit
      {3.10, 3, false, 3},
      {3.20, 4, true, 4},  // save commits at once and restarts the second
      {3.90, 5, false, 4},
      {4.15, 5, false, 4},
      {4.25, 5, false, 5},
      {2.00, 6, false, 6},  // the clock went backwards: the interval starts again
      {2.50, 7, false, 6},
      {3.00, 7, false, 7},
  };
  for (const Frame& f : frames) {
    SCOPED_TRACE("t=" + std::to_string(f.time));
    store.setFloat("Dinheiro", static_cast<float>(f.money));
    // The tick follows the write, so a change can be committed in the frame that made it.
    store.tick(f.time);
    if (f.explicitSave) store.save();
    EXPECT_EQ(store.commitCount(), f.commitsAfter);
    // What another reader of the file sees matches the commits.
    std::string stored = prefs_test::query(path, "SELECT value FROM prefs WHERE key='Dinheiro'")[0];
    // The file holds the current money exactly when nothing is dirty. At t=0.50 the file has 1,
    // money is 2 and one key is dirty, so both sides are false.
    EXPECT_EQ(std::stod(stored) == f.money, store.dirtyCount() == 0);
  }
}

TEST_F(PreferenceStoreTest, EveryLifecycleHookCommits) {
  struct Hook {
    const char* name;
    void (PreferenceStore::*call)();
  };
  const Hook hooks[] = {{"save", &PreferenceStore::save},
                        {"onSceneLoad", &PreferenceStore::onSceneLoad},
                        {"onPause", &PreferenceStore::onPause},
                        {"onFocusLost", &PreferenceStore::onFocusLost},
                        {"onQuit", &PreferenceStore::onQuit}};
  // Stays open to the end of the test: SQLite removes the WAL file when the last connection
  // closes, and file_size would then throw instead of returning 0.
  PreferenceStore store;
  ASSERT_TRUE(store.open(path));
  int value = 0;
  for (const Hook& hook : hooks) {
    SCOPED_TRACE(hook.name);
    store.tick(10.0);  // a tick just happened, so only the hook can commit now
    // The value must differ on each pass; rewriting the held one would mark nothing and leave the
    // hook without work.
    store.setInt("SomObject", ++value);
    (store.*hook.call)();
    EXPECT_EQ(store.dirtyCount(), 0);
    EXPECT_EQ(prefs_test::query(path, "SELECT value FROM prefs WHERE key='SomObject'"),
              std::vector<std::string>{std::to_string(value)});
  }
  // onQuit also moved the WAL into the main file.
  EXPECT_EQ(std::filesystem::file_size(path + "-wal"), 0u);
}

TEST_F(PreferenceStoreTest, ChangesMadeBeforeOpenApplyToTheOpenedFile) {
  {
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    store.setInt("kept", 1);
    store.setInt("overwritten", 1);
    store.setInt("deleted", 1);
  }
  PreferenceStore store;
  store.setInt("overwritten", 2);
  // The store has not seen the file yet, so it has to remember the deletion of a key that it does
  // not hold.
  store.deleteKey("deleted");
  store.setString("new", "n");
  EXPECT_EQ(store.getInt("overwritten"), 2);
  // Rows from the file are loaded beneath the pending changes: "kept" appears, 2 wins over the
  // stored 1, and "deleted" stays hidden.
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.getInt("kept"), 1);
  EXPECT_EQ(store.getInt("overwritten"), 2);
  EXPECT_FALSE(store.hasKey("deleted"));
  EXPECT_EQ(store.getString("new"), "n");
  store.close();
  EXPECT_EQ(prefs_test::query(path, "SELECT key || '=' || value FROM prefs ORDER BY key"),
            (std::vector<std::string>{"kept=1", "new=n", "overwritten=2"}));
}

TEST_F(PreferenceStoreTest, MissingFoldersAreCreatedAndAnUnusablePathKeepsValuesInMemory) {
  std::string nested = dir.file("a/b/c/prefs.sqlite");
  {
    PreferenceStore store;
    ASSERT_TRUE(store.open(nested));
    store.setInt("x", 1);
  }
  EXPECT_EQ(prefs_test::query(nested, "SELECT value FROM prefs"), std::vector<std::string>{"1"});

  // A regular file where the folder should be: nothing can be created there.
  prefs_test::writeFile(dir.file("blocker"), "not a folder");
  std::string blocked = dir.file("blocker/prefs.sqlite");
  // Capturing starts before open(), which is the call that logs the failure.
  LogCapture log;
  PreferenceStore store;
  EXPECT_FALSE(store.open(blocked));
  EXPECT_TRUE(log.containsSubstring(blocked));
  EXPECT_TRUE(log.containsSubstring("preferences are kept in memory only"));
  store.setFloat("VOLUME", 0.75f);
  // Without a file, save() and tick() must neither fail nor drop the value, so it still counts as
  // dirty below.
  store.save();
  store.tick(5.0);
  EXPECT_EQ(store.getFloat("VOLUME"), 0.75f);
  EXPECT_EQ(store.dirtyCount(), 1);
  EXPECT_EQ(prefs_test::readFile(dir.file("blocker")), "not a folder");

  // The pending value reaches a file that opens later.
  ASSERT_TRUE(store.open(path));
  store.close();
  // The second open reads the value back from disk; after the first it could still have come from
  // memory.
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.getFloat("VOLUME"), 0.75f);
}

TEST_F(PreferenceStoreTest, RowsWithValuesOfTheWrongKindAreSkippedWithAMessage) {
  {
    PreferenceStore store;
    ASSERT_TRUE(store.open(path));
    // Opening this store also creates the prefs table that the raw INSERTs below rely on.
    store.setInt("good", 1);
  }
  // 4294967296 is 2^32 and would become 0 if cut to 32 bits; 1e300 is beyond the float maximum of
  // about 3.4e38. The integer 3 in a float row is accepted, because it converts exactly.
  ASSERT_EQ(prefs_test::exec(path,
                             "INSERT INTO prefs VALUES('text as int', 'int', 'abc');"
                             "INSERT INTO prefs VALUES('too big', 'int', 4294967296);"
                             "INSERT INTO prefs VALUES('blob string', 'string', x'00ff');"
                             "INSERT INTO prefs VALUES('huge float', 'float', 1e300);"
                             "INSERT INTO prefs VALUES('int as float', 'float', 3);"),
            "");
  LogCapture log;
  PreferenceStore store;
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(store.getInt("good"), 1);
  EXPECT_EQ(store.getFloat("int as float"), 3.0f);
  for (const char* bad : {"text as int", "too big", "blob string", "huge float"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(store.hasKey(bad));
    EXPECT_TRUE(log.containsSubstring(std::string("skipped the key \"") + bad + "\" in " + path));
  }
  // Writing such a key replaces the bad row.
  store.setInt("too big", 5);
  store.close();
  EXPECT_EQ(prefs_test::query(path, "SELECT value FROM prefs WHERE key='too big'"),
            std::vector<std::string>{"5"});
}

TEST(PreferenceStoreSingleton, IsOneStoreThatTheTestHelperEmpties) {
  TempDir dir;
  PreferenceStore& store = PreferenceStore::instance();
  EXPECT_EQ(&store, &PreferenceStore::instance());
  // Has to come before open(""), which takes its path from this folder.
  store.setDataDir(dir.path());
  EXPECT_EQ(store.defaultPath(), dir.file("prefs.sqlite"));
  ASSERT_TRUE(store.open(""));  // empty: the default path
  EXPECT_EQ(store.filePath(), dir.file("prefs.sqlite"));
  store.setInt("Coins", 10);
  // The instance outlives this test, so it must let go of the file before dir removes the folder.
  // The reset also drops the pending "Coins" and the data folder set above.
  eng::resetPreferenceStoreForTests();
  EXPECT_FALSE(store.isOpen());
  EXPECT_FALSE(store.hasKey("Coins"));
  EXPECT_EQ(store.dirtyCount(), 0);
  EXPECT_NE(store.defaultPath(), dir.file("prefs.sqlite"));
  // The reset did not save.
  EXPECT_EQ(prefs_test::query(dir.file("prefs.sqlite"), "SELECT count(*) FROM prefs"),
            std::vector<std::string>{"0"});
}

}  // namespace
