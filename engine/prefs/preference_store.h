#pragma once
// The key-value preference store: int, float and string values by key.
//
// Values live in memory; reads and writes never touch the disk. Changed keys are marked dirty
// and written to the SQLite file (WAL mode) in one transaction: by tick() at most once per
// kCommitIntervalSeconds, and at once by save() and the lifecycle hooks (scene load, pause,
// focus loss, quit). Writing a value a key already holds costs a hash lookup and nothing else
// (no allocation, no dirty mark), so game code may write the same keys every frame. A crash at
// any moment leaves every key at its old or its new value. A file that cannot be read as a
// preference file is moved aside with a log message and the store starts from defaults.
//
// A key holds one type at a time; a set of another type replaces value and type, and a get
// with another type than the key holds returns the default. Main thread only. No operation
// throws; failures are reported in the engine log.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/prefs/preference_file.h"
#include "engine/prefs/preference_row.h"

namespace eng {

class PreferenceStore {
 public:
  // Shortest time between two commits made by tick(), in seconds of unscaled time.
  static constexpr double kCommitIntervalSeconds = 1.0;

  // The game's store. It is never destroyed (so that it outlives every static that might
  // write to it); the application calls onQuit() before it exits.
  static PreferenceStore& instance();

  // Separate stores (tests, tools) are ordinary objects; their destructor commits and closes.
  PreferenceStore() = default;
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  // Opens (creating folders and the file when missing) and loads `filePath`; an empty path
  // means defaultPath(). A previously open file is committed and closed first. Changes made
  // while no file was open stay pending and are written to this file. Returns false when no
  // file could be opened: the store then keeps working in memory without saving.
  bool open(const std::string& filePath);
  // Commits and closes the file. Values that were saved are dropped from memory; changes that
  // could not be saved stay pending for the next open().
  void close();
  bool isOpen() const { return file_.isOpen(); }
  // The last commit failed (the failure was logged); false again once a commit works.
  bool writesFailing() const { return saveFailing_; }
  const std::string& filePath() const { return file_.path(); }

  int getInt(std::string_view key, int defaultValue = 0) const noexcept;
  float getFloat(std::string_view key, float defaultValue = 0) const noexcept;
  std::string getString(std::string_view key, std::string_view defaultValue = "") const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  bool hasKey(std::string_view key) const noexcept;
  void deleteKey(std::string_view key);
  void deleteAll();

  // Commits the dirty keys now.
  void save();
  // Called once per frame with unscaled time in seconds: commits the dirty keys when the last
  // commit is at least kCommitIntervalSeconds old.
  void tick(double unscaledNowSeconds);
  // Lifecycle hooks of the application; each commits the dirty keys now. onQuit() also moves
  // the WAL into the main file with the disk flushes, so a clean exit is durable.
  void onSceneLoad();
  void onPause();
  void onFocusLost();
  void onQuit();

  // The file the application opens: <data dir>/prefs.sqlite when setDataDir() was given a
  // folder (the launcher's --data-dir), else the user's data folder (see preference_path.h).
  std::string defaultPath() const;
  void setDataDir(std::string dir);

  // Number of pending changes (changed or deleted keys, plus one for a pending deleteAll).
  int dirtyCount() const noexcept;
  // Number of transactions committed by this store.
  std::int64_t commitCount() const noexcept { return commitCount_; }

 private:
  struct Entry {
    PreferenceType type = PreferenceType::Int;
    bool present = false;  // false: deleted, awaiting the commit that removes the row
    bool dirty = false;
    int intValue = 0;
    float floatValue = 0.0f;
    std::string stringValue;
  };
  // Transparent hashing lets a std::string_view find a std::string key without building one.
  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;
  using Node = Map::value_type;

  const Entry* findPresent(std::string_view key) const noexcept;
  Node& findOrInsert(std::string_view key);
  void markDirty(Node& node);
  bool commit();
  void commitAt(bool alsoCheckpoint);
  void dropSavedEntries();
  void loadFile();
  void resetForTests();
  friend void resetPreferenceStoreForTests();

  Map map_;
  // Map nodes with pending changes; node addresses are stable in an unordered_map.
  std::vector<Node*> dirty_;
  bool deleteAllPending_ = false;
  PreferenceFile file_;
  std::string dataDir_;
  std::int64_t commitCount_ = 0;
  bool saveFailing_ = false;  // the last commit failed (logged once until it works again)
  bool tickSeen_ = false;
  double lastTickSeconds_ = 0.0;  // unscaled time of the latest tick(), s
  bool commitTried_ = false;
  double lastCommitSeconds_ = 0.0;  // unscaled time of the latest commit attempt, s
};

// Closes the game's store without saving and clears every value and setting, so that tests
// using PreferenceStore::instance() start from an empty store.
void resetPreferenceStoreForTests();

}  // namespace eng
