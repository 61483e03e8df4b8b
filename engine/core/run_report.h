#pragma once
// The run report: one JSON object written when a run ends (`busgame --report FILE`), with one
// section per subsystem ("run", "render", "traffic", "money" ...). docs/report.md lists the keys.
//
// A subsystem registers its section once, with a function that fills it; the functions run
// when the report is written, so a section costs nothing while the game runs. The returned
// registration removes the section when it is destroyed, after one last fill whose values are
// kept: a subsystem that goes away with its scene still appears in the report of the run.
// Keep the registration as the last member of its owner, so that everything the fill reads
// still lives when it is destroyed. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

// Key-value pairs in insertion order; values are numbers, booleans, strings or sections.
class ReportSection {
 public:
  using Value = std::variant<double, int64_t, bool, std::string, std::shared_ptr<ReportSection>>;

  // Setting a key again replaces its value in place. Non-finite numbers are written as null.
  void set(std::string_view key, double value) { put(key, value); }
  void set(std::string_view key, float value) { put(key, static_cast<double>(value)); }
  void set(std::string_view key, bool value) { put(key, value); }
  void set(std::string_view key, std::string value) { put(key, std::move(value)); }
  void set(std::string_view key, const char* value) { put(key, std::string(value)); }
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) void set(std::string_view key,
                                                                       T value) {
    put(key, static_cast<int64_t>(value));
  }
  // A nested section (created on first use).
  ReportSection& section(std::string_view key);

  const Value* find(std::string_view key) const;
  // The value as a number (integers and booleans included), or `fallback`.
  double number(std::string_view key, double fallback = 0) const;
  const std::vector<std::pair<std::string, Value>>& entries() const { return entries_; }
  bool empty() const { return entries_.empty(); }

  // The section as a JSON object (`indent` < 0: on one line).
  std::string toJson(int indent = 2) const;

 private:
  void put(std::string_view key, Value value);
  std::vector<std::pair<std::string, Value>> entries_;
};

class ReportRegistration;

class RunReport {
 public:
  using Fill = std::function<void(ReportSection&)>;

  // Adds a section named `name`. Several registrations of one name fill the same section, in
  // the order they were made.
  [[nodiscard]] static ReportRegistration addSection(std::string name, Fill fill);
  static bool hasSection(std::string_view name);

  // Every section, filled now: live registrations first in registration order, then sections
  // whose owners have gone (with their last values).
  static ReportSection collect();
  // Writes collect() to `path`. On failure returns false with the reason in `error` (the
  // caller reports it: an output the user asked for that could not be written).
  static bool write(const std::string& path, std::string& error);

  // Forgets every section, live and kept (tests).
  static void reset();

 private:
  friend class ReportRegistration;
  static void remove(uint64_t id);
};

// Removes its section when destroyed or reset; move-only.
class ReportRegistration {
 public:
  ReportRegistration() = default;
  ~ReportRegistration() { reset(); }
  ReportRegistration(ReportRegistration&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
  ReportRegistration& operator=(ReportRegistration&& o) noexcept {
    if (this != &o) {
      reset();
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  ReportRegistration(const ReportRegistration&) = delete;
  ReportRegistration& operator=(const ReportRegistration&) = delete;

  bool isRegistered() const { return id_ != 0; }
  void reset() {
    if (id_) RunReport::remove(std::exchange(id_, 0));
  }

 private:
  friend class RunReport;
  explicit ReportRegistration(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;
};

}  // namespace eng
