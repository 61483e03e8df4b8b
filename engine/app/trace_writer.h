#pragma once
// Watching any object of a run (`--trace WATCH --trace-file FILE`): a CSV with one row per physics
// step of the values WATCH names, without new code in the subsystem watched. WATCH is a
// comma-separated list of
//   Path/To/Object                    world x, y, z, yaw, pitch, roll and the active flag
//   Path/To/Object#Component.field    a reflected number, bool, enumeration or vector field by
//                                     its scene-file name; records with dots, arrays with [i]
//   count:Component                   active and enabled components of that type
// Objects are looked up by path every step until found, so objects created during the run are
// picked up when they appear; until then (and after they are destroyed) their cells are empty.
// A name that matches nothing is reported once. docs/telemetry.md describes the columns.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Scene;

class TraceWriter {
 public:
  TraceWriter();
  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // Parses `watch` and opens `path`; false (with the reason in `error`) for a malformed watch list,
  // an unknown component type or field, or a file that cannot be created.
  bool open(const std::string& watch, const std::string& path, std::string& error);
  bool isOpen() const { return file_ != nullptr; }
  const std::vector<std::string>& columns() const { return columns_; }

  // One row: the time, then every column (the header first, before the first row).
  void writeRow(Scene& scene);
  size_t rowCount() const { return rows_; }
  // Closes the file; false (with the reason) when a write failed at any point.
  bool close(std::string& error);

 private:
  struct Entry;
  bool parseEntry(const std::string& text, std::string& error);

  std::vector<std::unique_ptr<Entry>> entries_;
  std::vector<std::string> columns_;
  std::vector<double> values_;  // one row's values, reused
  std::vector<bool> present_;
  std::FILE* file_ = nullptr;
  std::string path_;
  size_t rows_ = 0;
  int writeError_ = 0;
};

}  // namespace eng
