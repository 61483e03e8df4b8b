/*
 * Keeps the preferences in a hash map and writes changes to a PreferenceFile in batches. The
 * setters and deleteKey() edit map entries and queue each changed node once in dirty_; commit()
 * replays that queue as one transaction and empties it only after success, so a failed save can be
 * repeated. open() loads rows beneath the changes already pending, and close() commits and then
 * drops what was saved. save(), tick() and the lifecycle hooks reach commit() through commitAt(),
 * which notes the time that paces later ticks.
 */
#include "engine/prefs/preference_store.h"

#include <bit>
#include <cmath>
#include <exception>

#include "engine/core/log.h"
#include "engine/prefs/preference_path.h"

namespace eng {
namespace {

constexpr const char* kLogPrefix = "Preferences: ";
// Room for the usual number of keys changed between two commits, so that marking them dirty
// does not allocate.
constexpr size_t kDirtyReserve = 64;

// Reports an exception caught at the API boundary; must not throw itself.
void reportException(const char* operation, std::string_view key, const char* what) noexcept {
  // Building the message allocates and may throw; an exception leaving this noexcept function
  // would end the program.
  try {
    Log::error(std::string(kLogPrefix) + operation + " \"" + std::string(key) +
               "\" failed: " + what);
  } catch (...) {
  }
}

// Two floats are "the same value" when their bits are: a NaN written again stays unchanged,
// and a change between 0 and -0 is kept.
bool sameFloat(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

PreferenceStore& PreferenceStore::instance() {
  static PreferenceStore* const store = new PreferenceStore();
  return *store;
}

PreferenceStore::~PreferenceStore() {
  close();
}

bool PreferenceStore::open(const std::string& filePath) {
  try {
    // Saves the old file's changes first and leaves only unsaved entries in the map, so values of
    // the old file do not mix with those of the new one.
    close();
    std::string path = filePath.empty() ? defaultPath() : filePath;
    if (file_.open(path) == PreferenceFile::OpenResult::Failed) return false;
    loadFile();
    // loadFile() closes the file when reading fails, so this can be false even though the file was
    // opened.
    return file_.isOpen();
  } catch (const std::exception& e) {
    reportException("opening", filePath, e.what());
  } catch (...) {
    reportException("opening", filePath, "unknown error");
  }
  file_.close();
  return false;
}

void PreferenceStore::loadFile() {
  // A deleteAll made before opening applies to this file: its rows are not wanted.
  if (deleteAllPending_) return;
  // Pending changes made while no file was open win over the file's values.
  bool ok = file_.load([this](const PreferenceRow& row) {
    // A pending deletion also has an entry, with present false, so it blocks the row too: after
    // deleteKey("a") without a file, a stored "a" stays hidden and the next commit erases it.
    if (map_.find(row.key) != map_.end()) return;
    Entry entry;
    entry.present = true;
    entry.type = row.type;
    entry.intValue = row.intValue;
    entry.floatValue = row.floatValue;
    entry.stringValue.assign(row.stringValue);
    map_.emplace(std::string(row.key), std::move(entry));
  });
  if (!ok) {
    // Saving on top of a half-read file could replace values the game never saw.
    Log::error(std::string(kLogPrefix) + file_.lastError() +
               "; preferences are kept in memory only");
    file_.close();
    // Removes the rows loaded before the failure; they were never marked dirty, while pending
    // changes are and stay.
    dropSavedEntries();
  }
}

void PreferenceStore::close() {
  try {
    if (file_.isOpen()) {
      // The result can be ignored: after a failure the entries are still dirty, and
      // dropSavedEntries() keeps them for the next open().
      commit();
      file_.close();
    }
    dropSavedEntries();
  } catch (const std::exception& e) {
    reportException("closing", file_.path(), e.what());
  } catch (...) {
    reportException("closing", file_.path(), "unknown error");
  }
}

void PreferenceStore::dropSavedEntries() {
  // Erasing from an unordered_map leaves the other nodes where they are, so the pointers in dirty_
  // stay valid; the erased entries are clean and therefore not in that list.
  for (auto it = map_.begin(); it != map_.end();) {
    it = it->second.dirty ? std::next(it) : map_.erase(it);
  }
}

const PreferenceStore::Entry* PreferenceStore::findPresent(std::string_view key) const noexcept {
  auto it = map_.find(key);
  // An entry with present false is a deletion waiting for its commit; readers must see it as a
  // missing key.
  if (it == map_.end() || !it->second.present) return nullptr;
  return &it->second;
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const noexcept {
  const Entry* e = findPresent(key);
  return e && e->type == PreferenceType::Int ? e->intValue : defaultValue;
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const noexcept {
  const Entry* e = findPresent(key);
  return e && e->type == PreferenceType::Float ? e->floatValue : defaultValue;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
  try {
    const Entry* e = findPresent(key);
    return std::string(e && e->type == PreferenceType::String ? std::string_view(e->stringValue)
                                                              : defaultValue);
  } catch (const std::exception& ex) {
    reportException("reading", key, ex.what());
  } catch (...) {
    reportException("reading", key, "unknown error");
  }
  return {};
}

bool PreferenceStore::hasKey(std::string_view key) const noexcept {
  return findPresent(key) != nullptr;
}

// Searches with the view first, so a std::string is built only for a new key. A new entry has
// present false, which keeps the setters from taking its initial 0 for a stored value: setInt("a",
// 0) on an unknown key is still written.
PreferenceStore::Node& PreferenceStore::findOrInsert(std::string_view key) {
  auto it = map_.find(key);
  if (it != map_.end()) return *it;
  return *map_.emplace(std::string(key), Entry{}).first;
}

void PreferenceStore::markDirty(Node& node) {
  // A key changed many times between two commits is queued once; commit() reads the latest value
  // from the node.
  if (node.second.dirty) return;
  if (dirty_.capacity() == 0) dirty_.reserve(kDirtyReserve);
  // The push comes before the flag: if it throws, the node is not marked as queued while missing
  // from the list.
  dirty_.push_back(&node);
  node.second.dirty = true;
}

void PreferenceStore::setInt(std::string_view key, int value) {
  try {
    Node& node = findOrInsert(key);
    Entry& e = node.second;
    // The test of present matters because a deleted entry keeps its number: after setInt("a", 5)
    // and deleteKey("a"), another setInt("a", 5) has to bring the key back.
    if (e.present && e.type == PreferenceType::Int && e.intValue == value) return;
    e.intValue = value;
    e.type = PreferenceType::Int;
    e.present = true;
    e.stringValue.clear();
    markDirty(node);
  } catch (const std::exception& ex) {
    reportException("writing", key, ex.what());
  } catch (...) {
    reportException("writing", key, "unknown error");
  }
}

void PreferenceStore::setFloat(std::string_view key, float value) {
  try {
    Node& node = findOrInsert(key);
    Entry& e = node.second;
    if (e.present && e.type == PreferenceType::Float && sameFloat(e.floatValue, value)) return;
    e.floatValue = value;
    e.type = PreferenceType::Float;
    e.present = true;
    e.stringValue.clear();
    markDirty(node);
  } catch (const std::exception& ex) {
    reportException("writing", key, ex.what());
  } catch (...) {
    reportException("writing", key, "unknown error");
  }
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
  try {
    Node& node = findOrInsert(key);
    Entry& e = node.second;
    if (e.present && e.type == PreferenceType::String && e.stringValue == value) return;
    e.stringValue.assign(value);
    e.type = PreferenceType::String;
    e.present = true;
    markDirty(node);
  } catch (const std::exception& ex) {
    reportException("writing", key, ex.what());
  } catch (...) {
    reportException("writing", key, "unknown error");
  }
}

void PreferenceStore::deleteKey(std::string_view key) {
  try {
    auto it = map_.find(key);
    if (it == map_.end()) {
      // With a file open the map holds every stored key, so there is nothing to delete.
      // Without one, the key may be in the file opened later: remember the deletion.
      if (file_.isOpen()) return;
      it = map_.emplace(std::string(key), Entry{}).first;
    } else if (!it->second.present) {
      return;
    }
    // The entry stays as a marker until commit() has erased the row. Removing it here would lose
    // the deletion and could leave a dangling pointer in dirty_.
    it->second.present = false;
    it->second.stringValue.clear();
    markDirty(*it);
  } catch (const std::exception& ex) {
    reportException("deleting", key, ex.what());
  } catch (...) {
    reportException("deleting", key, "unknown error");
  }
}

void PreferenceStore::deleteAll() {
  // The list points into the map, so both must be emptied together. Keys set afterwards form new
  // entries, which commit() writes on top of the emptied table.
  map_.clear();
  dirty_.clear();
  deleteAllPending_ = true;
}

int PreferenceStore::dirtyCount() const noexcept {
  return static_cast<int>(dirty_.size()) + (deleteAllPending_ ? 1 : 0);
}

bool PreferenceStore::commit() {
  if (dirty_.empty() && !deleteAllPending_) return true;
  if (!file_.isOpen()) return false;

  bool ok = file_.begin();
  // Has to run before the loop: everything in dirty_ was changed after deleteAll(), and erasing
  // later would remove those new rows.
  if (ok && deleteAllPending_) ok = file_.eraseAll();
  for (size_t i = 0; ok && i < dirty_.size(); ++i) {
    const Node& node = *dirty_[i];
    const Entry& e = node.second;
    if (!e.present) {
      ok = file_.erase(node.first);
      continue;
    }
    PreferenceRow row;
    // The row only borrows the key and text from the map node, which does not change during put().
    row.key = node.first;
    row.type = e.type;
    row.intValue = e.intValue;
    row.floatValue = e.floatValue;
    row.stringValue = e.stringValue;
    ok = file_.put(row);
  }
  if (ok) {
    ok = file_.commit();
  } else {
    file_.rollback();
  }
  if (!ok) {
    // Everything stays dirty and is tried again at the next commit; say so once per outage.
    if (!saveFailing_) {
      Log::error(std::string(kLogPrefix) + "could not save " + std::to_string(dirtyCount()) +
                 " changes: " + file_.lastError() + "; they are kept and saving is retried");
      saveFailing_ = true;
    }
    return false;
  }

  for (Node* node : dirty_) {
    // Flags are reset and deletion markers removed only after COMMIT has succeeded. The erase
    // leaves a dangling pointer in dirty_, which is cleared right after the loop.
    node->second.dirty = false;
    if (!node->second.present) map_.erase(map_.find(std::string_view(node->first)));
  }
  dirty_.clear();
  deleteAllPending_ = false;
  ++commitCount_;
  if (saveFailing_) {
    Log::info(std::string(kLogPrefix) + "saving to " + file_.path() + " works again");
    saveFailing_ = false;
  }
  return true;
}

void PreferenceStore::commitAt(bool alsoCheckpoint) {
  try {
    // Before the first tick there is no time to note, so an early save() does not delay the first
    // commit made by tick().
    if (tickSeen_) {
      commitTried_ = true;
      // Noted before the attempt and whatever its outcome, so a failing file is tried by tick()
      // once per interval and not every frame. A save() with nothing to write restarts the
      // interval as well.
      lastCommitSeconds_ = lastTickSeconds_;
    }
    commit();
    // Runs even when nothing was dirty, since the WAL may still hold earlier commits.
    if (alsoCheckpoint && file_.isOpen() && !file_.checkpoint()) {
      Log::warning(std::string(kLogPrefix) + file_.lastError());
    }
  } catch (const std::exception& e) {
    reportException("saving", file_.path(), e.what());
  } catch (...) {
    reportException("saving", file_.path(), "unknown error");
  }
}

void PreferenceStore::save() {
  commitAt(false);
}
void PreferenceStore::onSceneLoad() {
  commitAt(false);
}
void PreferenceStore::onPause() {
  commitAt(false);
}
void PreferenceStore::onFocusLost() {
  commitAt(false);
}
void PreferenceStore::onQuit() {
  commitAt(true);
}

void PreferenceStore::tick(double unscaledNowSeconds) {
  // A NaN would fail both comparisons below, and the interval would no longer hold commits back.
  if (!std::isfinite(unscaledNowSeconds)) return;
  tickSeen_ = true;
  // Stored before the early return, so that save() has a current time even after frames without
  // changes.
  lastTickSeconds_ = unscaledNowSeconds;
  if ((dirty_.empty() && !deleteAllPending_) || !file_.isOpen()) return;
  if (commitTried_) {
    // With the last attempt at 10.0, a tick at 10.5 waits and one at 11.0 commits; a clock reset
    // to 3.0 gives -7.0 and commits too.
    double elapsed = unscaledNowSeconds - lastCommitSeconds_;
    // A clock that went backwards restarts the interval instead of blocking commits.
    if (elapsed >= 0.0 && elapsed < kCommitIntervalSeconds) return;
  }
  commitAt(false);
}

std::string PreferenceStore::defaultPath() const {
  try {
    return preferenceFilePath(dataDir_);
  } catch (const std::exception& e) {
    reportException("finding the file for", dataDir_, e.what());
  } catch (...) {
    reportException("finding the file for", dataDir_, "unknown error");
  }
  return kPreferenceFileName;
}

// Affects later calls of defaultPath() only; a file that is already open stays in use.
void PreferenceStore::setDataDir(std::string dir) {
  dataDir_ = std::move(dir);
}

void PreferenceStore::resetForTests() {
  // Closes the file directly, because the store's own close() would commit the pending changes
  // first.
  file_.close();
  map_.clear();
  dirty_.clear();
  deleteAllPending_ = false;
  dataDir_.clear();
  commitCount_ = 0;
  saveFailing_ = false;
  tickSeen_ = false;
  lastTickSeconds_ = 0.0;
  commitTried_ = false;
  lastCommitSeconds_ = 0.0;
}

void resetPreferenceStoreForTests() {
  PreferenceStore::instance().resetForTests();
}

}  // namespace eng
