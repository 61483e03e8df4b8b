#pragma once
// Telemetry: a CSV file with a header row of column names and one row per physics step.
// Columns are registered as name plus a function that reads the value; the column "time"
// (game time) always comes first.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace eng {

class TelemetryWriter {
 public:
  ~TelemetryWriter();
  bool open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }
  // Columns must be added before the first row.
  void addColumn(std::string name, std::function<double()> read);
  bool hasColumn(const std::string& name) const;
  // Writes one row (the header first, before the first row). A failed write is reported once
  // and ends the file.
  void writeRow();
  // Flushes and closes; false (after one message) when a row could not be written.
  bool close();
  size_t rowCount() const { return rows_; }
  // A write failed (disk full, device gone): the message was logged and writing stopped.
  bool failed() const { return failed_; }

 private:
  struct Column {
    std::string name;
    std::function<double()> read;
  };
  std::FILE* file_ = nullptr;
  std::string path_;
  void fail();
  std::string row_;  // the row being written, kept to avoid allocating per row
  std::vector<Column> columns_;
  bool headerWritten_ = false;
  bool failed_ = false;
  size_t rows_ = 0;
};

}  // namespace eng
