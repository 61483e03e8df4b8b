/*
 * Sends each message to the live captures and, depending on level and switch, to stderr. The level
 * functions all go through write, which holds one mutex while it copies the message into the
 * captures and prints it. A LogCapture adds itself to the shared list when constructed and leaves
 * it when destroyed, under the same mutex, so write does not meet a destroyed capture.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace eng {
namespace {
// A function-local static is created on first use, so logging also works while other files'
// globals are being initialised.
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
std::vector<LogCapture*>& captures() {
  static std::vector<LogCapture*> c;
  return c;
}
LogLevel gPrintLevel = LogLevel::Info;
bool gPrintEnabled = true;
const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}
}  // namespace

void Log::info(std::string_view message) {
  write(LogLevel::Info, message);
}
void Log::warning(std::string_view message) {
  write(LogLevel::Warning, message);
}
void Log::error(std::string_view message) {
  write(LogLevel::Error, message);
}

void Log::write(LogLevel level, std::string_view message) {
  // The log may be written from the ad SDK's thread, so it is guarded.
  std::lock_guard lock(logMutex());
  // Captures are filled before the print check, so they also receive messages that printing
  // filters out.
  for (LogCapture* c : captures()) c->entries_.push_back({level, std::string(message)});
  if (gPrintEnabled && level >= gPrintLevel) {
    // A string_view need not end in a null character, so the length is passed explicitly.
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()),
                 message.data());
  }
}

void Log::setPrintLevel(LogLevel level) {
  gPrintLevel = level;
}
void Log::setPrintEnabled(bool enabled) {
  gPrintEnabled = enabled;
}

LogCapture::LogCapture() {
  std::lock_guard lock(logMutex());
  captures().push_back(this);
}
LogCapture::~LogCapture() {
  std::lock_guard lock(logMutex());
  auto& c = captures();
  // Removal goes by address, so captures may end in any order.
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}
bool LogCapture::contains(std::string_view exactMessage) const {
  return count(exactMessage) > 0;
}
bool LogCapture::containsSubstring(std::string_view part) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.message.find(part) != std::string::npos; });
}
int LogCapture::count(std::string_view exactMessage) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.message == exactMessage;
  }));
}

}  // namespace eng
