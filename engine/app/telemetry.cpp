/*
 * Writes registered columns as CSV, calling each column's reader anew for every row. Columns
 * outlive the file, so a writer opened again keeps them, while the first row of a file fixes its
 * set of columns. A failed row write ends the recording through fail(); from then on writeRow()
 * returns at once and close() returns false until a file is opened again.
 */
#include "engine/app/telemetry.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {

TelemetryWriter::~TelemetryWriter() {
  close();
}

bool TelemetryWriter::open(const std::string& path) {
  close();
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    Log::error("Telemetry: cannot write \"" + path + "\"");
    return false;
  }
  path_ = path;
  headerWritten_ = false;
  failed_ = false;
  rows_ = 0;
  // The check keeps a second open() from inserting the column twice.
  if (!hasColumn("time")) columns_.insert(columns_.begin(), {"time", [] { return Time::time(); }});
  return true;
}

void TelemetryWriter::addColumn(std::string name, std::function<double()> read) {
  if (headerWritten_) {
    Log::warning("Telemetry: column \"" + name + "\" added after the first row; ignored");
    return;
  }
  // For a repeated name the first reader stays.
  if (hasColumn(name)) return;
  columns_.push_back({std::move(name), std::move(read)});
}

bool TelemetryWriter::hasColumn(const std::string& name) const {
  for (const Column& c : columns_)
    if (c.name == name) return true;
  return false;
}

void TelemetryWriter::writeRow() {
  if (!file_) return;
  if (!headerWritten_) {
    for (size_t i = 0; i < columns_.size(); ++i)
      std::fprintf(file_, "%s%s", i ? "," : "", columns_[i].name.c_str());
    std::fputc('\n', file_);
    headerWritten_ = true;
  }
  // One buffer and one write per row: a formatted print per value cost as much as the
  // simulation step. to_chars with a precision writes what printf's %.6g writes.
  row_.clear();
  char text[64];
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (i) row_ += ',';
    double v = columns_[i].read();
    // Infinities are written as nan too.
    if (!std::isfinite(v)) {
      row_ += "nan";
      continue;
    }
    // Six significant digits: 1234.5678 becomes 1234.57. The longest such text is far shorter than
    // the buffer, so the result's error code needs no test.
    auto written = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6);
    row_.append(text, written.ptr);
  }
  row_ += '\n';
  std::fwrite(row_.data(), 1, row_.size(), file_);
  // Rows go through the stdio buffer; a failed flush of it sets the error flag.
  if (std::ferror(file_)) {
    fail();
    return;
  }
  ++rows_;
}

void TelemetryWriter::fail() {
  // Copied first, because the calls below may change errno.
  int code = errno;
  failed_ = true;
  Log::error("Telemetry: writing \"" + path_ + "\" failed after " + std::to_string(rows_) +
             " rows (" + std::strerror(code) + "); the rest of the run is not recorded");
  std::fclose(file_);
  file_ = nullptr;
}

bool TelemetryWriter::close() {
  if (!file_) return !failed_;
  errno = 0;
  if (std::fflush(file_) != 0 || std::ferror(file_)) {
    fail();
    return false;
  }
  std::FILE* f = file_;
  // Cleared before fclose, since the stream is unusable afterwards even if closing fails.
  file_ = nullptr;
  if (std::fclose(f) != 0) {
    failed_ = true;
    Log::error("Telemetry: closing \"" + path_ + "\" failed (" + std::strerror(errno) + ")");
    return false;
  }
  return true;
}

}  // namespace eng
