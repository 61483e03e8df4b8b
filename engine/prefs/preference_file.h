#pragma once
// The SQLite file behind the preference store: opening with validation (a corrupt or foreign
// file is moved aside), loading every row, and writing batches of changes in one transaction.
// A write-ahead log that belongs to another file is damage too: both are moved aside.
//
// Durability: the file runs in WAL mode with synchronous=NORMAL. A commit is atomic either
// way; NORMAL skips the fsync of each commit, so a transaction survives any crash of the game
// process (the WAL is in the kernel's cache) and an OS crash or power cut can only roll the
// file back to an earlier consistent state, never corrupt it. That keeps the once-a-second
// commit free of disk flushes on the main thread. checkpoint() (at quit and close) flushes
// the WAL into the main file with the fsyncs, so the values of a session that ended cleanly
// are on disk.
#include <functional>
#include <string>
#include <string_view>

#include "engine/prefs/preference_row.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class PreferenceFile {
 public:
  enum class OpenResult {
    Opened,     // the file was valid (or new) and is open
    Recreated,  // the file was unreadable, was moved aside, and a new one is open
    Failed,     // no file could be opened; the store keeps its values in memory only
  };

  // Version of the table layout written into PRAGMA user_version.
  static constexpr int kSchemaVersion = 1;

  PreferenceFile() = default;
  ~PreferenceFile();
  PreferenceFile(const PreferenceFile&) = delete;
  PreferenceFile& operator=(const PreferenceFile&) = delete;

  // Creates missing folders, opens and checks the file. Logs every failure with the paths.
  OpenResult open(const std::string& path);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }
  // Where the last unreadable file was moved to (empty when none was moved).
  const std::string& movedAsidePath() const { return movedAsidePath_; }

  // Calls `visit` for every valid row. Rows that do not hold a value of their declared type
  // are reported in the log and skipped (they stay in the file until their key is written).
  bool load(const std::function<void(const PreferenceRow&)>& visit);

  // One transaction: begin(), any number of eraseAll()/put()/erase(), then commit(). Any
  // failure leaves the transaction open for rollback(); commit() rolls back by itself when
  // COMMIT fails. lastError() describes the failure.
  bool begin();
  bool eraseAll();
  bool put(const PreferenceRow& row);
  bool erase(std::string_view key);
  bool commit();
  void rollback();

  // Moves the WAL's content into the main file and truncates the WAL.
  bool checkpoint();

  const std::string& lastError() const { return lastError_; }

 private:
  struct Probe {
    bool ok = false;
    bool corrupt = false;  // the content is bad (as opposed to the file being inaccessible)
    std::string reason;
  };

  Probe tryOpen();
  Probe checkContent();
  Probe checkLogBelongs();
  void keepCompanionsOnClose(bool keep);
  Probe configure();
  bool prepareStatements();
  bool moveAside(const std::string& reason);
  bool stepDone(sqlite3_stmt* statement);
  void finalizeStatements();
  void setError(const char* what);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  sqlite3_stmt* eraseAll_ = nullptr;
  sqlite3_stmt* stamp_ = nullptr;
  std::string path_;
  std::string movedAsidePath_;
  std::string lastError_;
};

}  // namespace eng
