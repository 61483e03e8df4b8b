#include "engine/prefs/preference_file.h"

#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLogPrefix = "Preferences: ";
// How long a statement waits for another process (a second copy of the game) holding the
// file's write lock before it gives up, in milliseconds. Commits run on the main thread, so
// the wait is short; a commit that gives up stays pending and is retried a second later.
constexpr int kBusyTimeoutMs = 250;
// Companion files SQLite keeps next to the database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

const char* typeName(PreferenceType type) {
  switch (type) {
    case PreferenceType::Int:
      return "int";
    case PreferenceType::Float:
      return "float";
    case PreferenceType::String:
      return "string";
  }
  return "int";
}

// True when SQLite says the bytes themselves are bad, so moving the file aside is right;
// anything else (permissions, locks, I/O) leaves the file where it is.
bool isCorruptCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string utcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &parts);
  return text;
}

bool pathExists(const std::string& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// SQLite binds a null pointer as NULL, so an empty view must still point somewhere.
const char* textData(std::string_view text) {
  return text.data() ? text.data() : "";
}

std::string columnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  int bytes = sqlite3_column_bytes(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
              : std::string();
}

// Runs a read-only statement without parameters and returns its first column, row by row.
int queryColumn(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) rows.push_back(columnText(statement, 0));
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The first problems an integrity check reported, on one line.
std::string summary(const std::vector<std::string>& problems) {
  constexpr size_t kMaxLength = 200;
  std::string text;
  for (const std::string& row : problems) {
    for (char c : row) {
      if (c == '\n') {
        if (!text.empty() && text.back() != ' ') text += "; ";
      } else {
        text += c;
      }
    }
    text += "; ";
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == ';')) text.pop_back();
  if (text.empty()) return "no result";
  if (text.size() > kMaxLength) text = text.substr(0, kMaxLength) + "...";
  return text;
}

// A random identity for a new file, as text.
std::string newIdentity() {
  unsigned char bytes[16];
  sqlite3_randomness(sizeof bytes, bytes);
  static const char* kHex = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  return id;
}

// The identity stored in the database file itself, without its write-ahead log: the file is
// read into memory and opened there as a plain (non-WAL) database. Empty when the file has
// none (an older file) or cannot be read that way.
std::string identityInMainFile(const std::string& path) {
  constexpr std::uintmax_t kMaxBytes = 64u << 20;
  std::error_code ec;
  std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size < 100 || size > kMaxBytes) return {};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(size));
  bool read = bytes && std::fread(bytes, 1, size, f) == size;
  std::fclose(f);
  if (!read) {
    sqlite3_free(bytes);
    return {};
  }
  bytes[18] = bytes[19] = 1;  // file format versions: legacy journal instead of WAL
  sqlite3* mem = nullptr;
  std::string id;
  if (sqlite3_open(":memory:", &mem) == SQLITE_OK &&
      sqlite3_deserialize(mem, "main", bytes, sqlite3_int64(size), sqlite3_int64(size),
                          SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) ==
          SQLITE_OK) {
    std::vector<std::string> rows;
    if (queryColumn(mem, "SELECT id FROM store_identity", rows) == SQLITE_OK && rows.size() == 1)
      id = rows[0];
  } else {
    sqlite3_free(bytes);  // not handed over
  }
  sqlite3_close(mem);
  return id;
}

bool hasLog(const std::string& path) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(path + "-wal", ec);
  return !ec && size > 32;  // more than the log's header: it holds frames to replay
}

}  // namespace

PreferenceFile::~PreferenceFile() {
  close();
}

PreferenceFile::OpenResult PreferenceFile::open(const std::string& path) {
  close();
  path_ = path;
  movedAsidePath_.clear();

  fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
      Log::error(std::string(kLogPrefix) + "cannot create the folder " + folder.string() + " for " +
                 path + " (" + ec.message() + "); preferences are kept in memory only");
      return OpenResult::Failed;
    }
  }

  Probe probe = tryOpen();
  if (probe.ok) return OpenResult::Opened;
  if (!probe.corrupt) {
    Log::error(std::string(kLogPrefix) + "cannot open " + path + " (" + probe.reason +
               "); preferences are kept in memory only");
    return OpenResult::Failed;
  }
  if (!moveAside(probe.reason)) return OpenResult::Failed;

  probe = tryOpen();
  if (probe.ok) return OpenResult::Recreated;
  Log::error(std::string(kLogPrefix) + "cannot create a new " + path + " (" + probe.reason +
             "); preferences are kept in memory only");
  return OpenResult::Failed;
}

PreferenceFile::Probe PreferenceFile::tryOpen() {
  Probe probe;
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the content has passed its checks, closing must leave the companion files as
    // they are (no checkpoint into a bad file, no deleting its WAL), so that a file moved
    // aside keeps everything it had.
    keepCompanionsOnClose(true);
    probe = checkContent();
    if (probe.ok) probe = checkLogBelongs();
    if (probe.ok) keepCompanionsOnClose(false);
    if (probe.ok) probe = configure();
    if (probe.ok && !prepareStatements()) {
      probe.ok = false;
      probe.reason = lastError_;
    }
    if (probe.ok) return probe;
  } else {
    probe.corrupt = isCorruptCode(rc);
    probe.reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  }
  close();
  return probe;
}

void PreferenceFile::keepCompanionsOnClose(bool keep) {
  int flag = keep ? 1 : 0;
  sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep ? 1 : 0, nullptr);
}

PreferenceFile::Probe PreferenceFile::checkContent() {
  Probe probe;
  std::vector<std::string> rows;
  int rc = queryColumn(db_, "PRAGMA integrity_check", rows);
  if (rc != SQLITE_OK) {
    probe.corrupt = isCorruptCode(rc);
    probe.reason = sqlite3_errmsg(db_);
    return probe;
  }
  if (rows.size() != 1 || rows[0] != "ok") {
    probe.corrupt = true;
    probe.reason = "integrity check failed: " + summary(rows);
    return probe;
  }

  std::vector<std::string> tables;
  rc = queryColumn(db_,
                   "SELECT name FROM sqlite_schema WHERE type = 'table' AND "
                   "name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                   tables);
  std::vector<std::string> version;
  if (rc == SQLITE_OK) rc = queryColumn(db_, "PRAGMA user_version", version);
  if (rc != SQLITE_OK) {
    probe.corrupt = isCorruptCode(rc);
    probe.reason = sqlite3_errmsg(db_);
    return probe;
  }
  bool hasPrefs = false;
  for (const std::string& t : tables) hasPrefs = hasPrefs || t == "prefs";
  std::string userVersion = version.empty() ? "0" : version[0];

  if (tables.empty()) {
    // A new (or empty) database: configure() creates the table.
    if (userVersion == "0") {
      probe.ok = true;
    } else {
      probe.corrupt = true;
      probe.reason = "unexpected schema version " + userVersion + " without a preference table";
    }
    return probe;
  }
  if (!hasPrefs) {
    std::string list;
    for (const std::string& t : tables) list += (list.empty() ? "" : ", ") + t;
    probe.corrupt = true;
    probe.reason = "not a preference file: it holds the tables " + list;
    return probe;
  }
  if (userVersion != std::to_string(kSchemaVersion)) {
    probe.corrupt = true;
    probe.reason = "unsupported schema version " + userVersion;
    return probe;
  }

  // The table must be exactly (key TEXT primary key, type, value), else writes would not
  // replace older rows.
  sqlite3_stmt* info = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA table_info(prefs)", -1, &info, nullptr);
  if (rc != SQLITE_OK) {
    probe.corrupt = isCorruptCode(rc);
    probe.reason = sqlite3_errmsg(db_);
    return probe;
  }
  std::string columns;
  int keyPk = 0;
  int otherPk = 0;
  while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
    std::string name = columnText(info, 1);
    int pk = sqlite3_column_int(info, 5);
    columns += (columns.empty() ? "" : ",") + name;
    if (name == "key") {
      keyPk = pk;
    } else if (pk != 0) {
      ++otherPk;
    }
  }
  sqlite3_finalize(info);
  if (rc != SQLITE_DONE) {
    probe.corrupt = isCorruptCode(rc);
    probe.reason = sqlite3_errmsg(db_);
    return probe;
  }
  if (columns != "key,type,value" || keyPk != 1 || otherPk != 0) {
    probe.corrupt = true;
    probe.reason = "the preference table has the wrong layout (" + columns + ")";
    return probe;
  }
  probe.ok = true;
  return probe;
}

// A write-ahead log replays pages over the database; one taken from another preference file
// would replace keys without any error. Every commit rewrites the identity row, so a log of
// this file shows this file's identity; a log that shows another (or none, where the file has
// one) belongs to another file.
PreferenceFile::Probe PreferenceFile::checkLogBelongs() {
  Probe probe;
  probe.ok = true;
  if (!hasLog(path_)) return probe;
  std::string own = identityInMainFile(path_);
  if (own.empty()) return probe;  // an older file, or unreadable that way: nothing to compare
  std::vector<std::string> seen;
  queryColumn(db_, "SELECT id FROM store_identity", seen);
  if (seen.size() == 1 && seen[0] == own) return probe;
  probe.ok = false;
  probe.corrupt = true;
  probe.reason = "its write-ahead log " + path_ + "-wal belongs to another preference file";
  return probe;
}

PreferenceFile::Probe PreferenceFile::configure() {
  Probe probe;
  auto fail = [&](int rc) {
    probe.ok = false;
    probe.corrupt = isCorruptCode(rc);
    probe.reason = sqlite3_errmsg(db_);
    return probe;
  };
  std::vector<std::string> mode;
  int rc = queryColumn(db_, "PRAGMA journal_mode=WAL", mode);
  if (rc != SQLITE_OK) return fail(rc);
  if (mode.empty() || mode[0] != "wal") {
    // Still transactional (rollback journal), only slower; the file system may lack the
    // shared memory WAL needs.
    Log::warning(std::string(kLogPrefix) + "WAL mode is not available for " + path_ +
                 "; using journal mode " + (mode.empty() ? std::string("?") : mode[0]));
  }
  rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_exec(db_,
                    "BEGIN IMMEDIATE;"
                    "CREATE TABLE IF NOT EXISTS prefs("
                    "  key TEXT PRIMARY KEY NOT NULL,"
                    "  type TEXT NOT NULL CHECK(type IN ('int', 'float', 'string')),"
                    "  value) WITHOUT ROWID;"
                    "CREATE TABLE IF NOT EXISTS store_identity("
                    "  id TEXT NOT NULL, commits INTEGER NOT NULL);"
                    "PRAGMA user_version = 1;"
                    "COMMIT;",
                    nullptr, nullptr, nullptr);
  static_assert(kSchemaVersion == 1, "update the user_version written above");
  if (rc != SQLITE_OK) {
    probe = fail(rc);
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return probe;
  }
  // A new file (or one from before identities) gets its identity, checkpointed at once so that
  // the database file itself holds it.
  std::vector<std::string> ids;
  rc = queryColumn(db_, "SELECT id FROM store_identity", ids);
  if (rc != SQLITE_OK) return fail(rc);
  if (ids.size() != 1) {
    std::string sql =
        "BEGIN IMMEDIATE; DELETE FROM store_identity;"
        "INSERT INTO store_identity(id, commits) VALUES('" +
        newIdentity() + "', 0); COMMIT;";  // hex digits only
    rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      probe = fail(rc);
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return probe;
    }
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  }
  probe.ok = true;
  return probe;
}

bool PreferenceFile::prepareStatements() {
  struct Entry {
    sqlite3_stmt** target;
    const char* sql;
  };
  const Entry entries[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&put_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
      {&erase_, "DELETE FROM prefs WHERE key = ?1"},
      {&eraseAll_, "DELETE FROM prefs"},
      {&stamp_, "UPDATE store_identity SET commits = commits + 1"},
  };
  for (const Entry& e : entries) {
    if (sqlite3_prepare_v3(db_, e.sql, -1, SQLITE_PREPARE_PERSISTENT, e.target, nullptr) !=
        SQLITE_OK) {
      setError("preparing a statement");
      return false;
    }
  }
  return true;
}

bool PreferenceFile::moveAside(const std::string& reason) {
  std::string base = path_ + ".corrupt-" + utcStamp();
  std::string target = base;
  for (int n = 2; pathExists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);

  std::error_code ec;
  fs::rename(path_, target, ec);
  if (ec) {
    Log::error(std::string(kLogPrefix) + "the file " + path_ + " is unreadable (" + reason +
               ") and could not be moved to " + target + " (" + ec.message() +
               "); preferences are kept in memory only");
    return false;
  }
  // A WAL left next to a new database would be replayed into it, so the companions go too.
  for (const char* suffix : kCompanionSuffixes) {
    std::string from = path_ + suffix;
    if (!pathExists(from)) continue;
    fs::rename(from, target + suffix, ec);
    if (ec) {
      Log::error(std::string(kLogPrefix) + "the file " + path_ + " is unreadable (" + reason +
                 "); it was moved to " + target + " but " + from + " could not be moved (" +
                 ec.message() + "); preferences are kept in memory only");
      return false;
    }
  }
  movedAsidePath_ = target;
  Log::error(std::string(kLogPrefix) + "the file " + path_ + " is unreadable (" + reason +
             "); moved it to " + target + " and starting from defaults");
  return true;
}

bool PreferenceFile::load(const std::function<void(const PreferenceRow&)>& visit) {
  if (!db_) return false;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &select, nullptr) !=
      SQLITE_OK) {
    setError("reading the preferences");
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    PreferenceRow row;
    std::string key = columnText(select, 0);
    std::string type = columnText(select, 1);
    int valueType = sqlite3_column_type(select, 2);
    const char* problem = nullptr;
    row.key = key;
    if (sqlite3_column_type(select, 0) != SQLITE_TEXT) {
      problem = "the key is not text";
    } else if (type == "int") {
      row.type = PreferenceType::Int;
      sqlite3_int64 v = sqlite3_column_int64(select, 2);
      if (valueType != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX) {
        problem = "the value is not a 32-bit integer";
      } else {
        row.intValue = static_cast<int>(v);
      }
    } else if (type == "float") {
      row.type = PreferenceType::Float;
      double v = sqlite3_column_double(select, 2);
      if (valueType == SQLITE_NULL) {
        // SQLite stores NaN as NULL (see put()).
        row.floatValue = std::numeric_limits<float>::quiet_NaN();
      } else if ((valueType != SQLITE_FLOAT && valueType != SQLITE_INTEGER) ||
                 (std::isfinite(v) && std::fabs(v) > FLT_MAX)) {
        problem = "the value is not a float";
      } else {
        row.floatValue = static_cast<float>(v);
      }
    } else if (type == "string") {
      row.type = PreferenceType::String;
      if (valueType != SQLITE_TEXT) problem = "the value is not text";
    } else {
      problem = "unknown value type";
    }
    std::string text;
    if (!problem && row.type == PreferenceType::String) {
      text = columnText(select, 2);
      row.stringValue = text;
    }
    if (problem) {
      Log::warning(std::string(kLogPrefix) + "skipped the key \"" + key + "\" in " + path_ + ": " +
                   problem);
      continue;
    }
    visit(row);
  }
  bool ok = rc == SQLITE_DONE;
  if (!ok) setError("reading the preferences");
  sqlite3_finalize(select);
  return ok;
}

bool PreferenceFile::begin() {
  return db_ && stepDone(begin_);
}

bool PreferenceFile::eraseAll() {
  return db_ && stepDone(eraseAll_);
}

bool PreferenceFile::put(const PreferenceRow& row) {
  if (!db_) return false;
  // Keys and values are bound, never spliced into SQL. SQLITE_STATIC: the views outlive the
  // step, and stepDone() clears the bindings before returning.
  sqlite3_bind_text(put_, 1, textData(row.key), static_cast<int>(row.key.size()), SQLITE_STATIC);
  sqlite3_bind_text(put_, 2, typeName(row.type), -1, SQLITE_STATIC);
  switch (row.type) {
    case PreferenceType::Int:
      sqlite3_bind_int(put_, 3, row.intValue);
      break;
    case PreferenceType::Float:
      // SQLite turns a NaN into NULL anyway; binding NULL says so plainly.
      if (std::isnan(row.floatValue)) {
        sqlite3_bind_null(put_, 3);
      } else {
        sqlite3_bind_double(put_, 3, static_cast<double>(row.floatValue));
      }
      break;
    case PreferenceType::String:
      sqlite3_bind_text(put_, 3, textData(row.stringValue),
                        static_cast<int>(row.stringValue.size()), SQLITE_STATIC);
      break;
  }
  return stepDone(put_);
}

bool PreferenceFile::erase(std::string_view key) {
  if (!db_) return false;
  sqlite3_bind_text(erase_, 1, textData(key), static_cast<int>(key.size()), SQLITE_STATIC);
  return stepDone(erase_);
}

bool PreferenceFile::commit() {
  if (!db_) return false;
  // Every commit carries the identity row into the log (see checkLogBelongs).
  if (stepDone(stamp_) && stepDone(commit_)) return true;
  rollback();
  return false;
}

void PreferenceFile::rollback() {
  if (!db_ || sqlite3_get_autocommit(db_)) return;
  sqlite3_step(rollback_);
  sqlite3_reset(rollback_);
}

bool PreferenceFile::checkpoint() {
  if (!db_) return false;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    setError("checkpointing the WAL");
    return false;
  }
  return true;
}

bool PreferenceFile::stepDone(sqlite3_stmt* statement) {
  int rc = sqlite3_step(statement);
  bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
  if (!ok) setError("writing the preferences");
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return ok;
}

void PreferenceFile::setError(const char* what) {
  lastError_ = std::string(what) + " in " + path_ +
               " failed: " + (db_ ? sqlite3_errmsg(db_) : "the file is not open");
}

void PreferenceFile::finalizeStatements() {
  for (sqlite3_stmt** s : {&begin_, &commit_, &rollback_, &put_, &erase_, &eraseAll_, &stamp_}) {
    sqlite3_finalize(*s);
    *s = nullptr;
  }
}

void PreferenceFile::close() {
  if (!db_) return;
  rollback();
  finalizeStatements();
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

}  // namespace eng
