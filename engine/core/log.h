#pragma once
// The engine log: info, warning and error messages. Failures in the engine and the game are
// reported here and the game carries on. Tests capture the messages and compare them exactly.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string message;
};

class Log {
 public:
  static void info(std::string_view message);
  static void warning(std::string_view message);
  static void error(std::string_view message);
  static void write(LogLevel level, std::string_view message);

  // Messages below this level are not printed to stderr (they are still captured).
  static void setPrintLevel(LogLevel level);
  static void setPrintEnabled(bool enabled);
};

// Collects every message written while it lives (nested captures all receive them).
// Used by tests: `LogCapture log; ...; EXPECT_TRUE(log.contains("text"));`
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  bool contains(std::string_view exactMessage) const;
  bool containsSubstring(std::string_view part) const;
  int count(std::string_view exactMessage) const;
  void clear() { entries_.clear(); }

 private:
  friend class Log;
  std::vector<LogEntry> entries_;
};

}  // namespace eng
