// The telemetry CSV: a header, then one row per call, each value as printf's %.6g writes it
// (files written before and after must compare byte for byte).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "engine/app/telemetry.h"

namespace {

TEST(TelemetryWriter, RowsWriteEachValueAsPrintfsShortForm) {
  const double values[] = {
      0.0,         -0.0,     1.0,     -2.5,           0.1,
      1e-7,        123456.0, 1234567, 1e21,           -3.25e-5,
      2.0e300,     4.9e-324, 59.98,   0.000123456789, std::numeric_limits<double>::infinity(),
      std::nan("")};
  const std::string path = testing::TempDir() + "telemetry_writer_test.csv";
  {
    eng::TelemetryWriter w;
    ASSERT_TRUE(w.open(path));
    size_t row = 0;
    w.addColumn("value", [&] { return values[row]; });
    for (row = 0; row < std::size(values); ++row) w.writeRow();
    EXPECT_EQ(w.rowCount(), std::size(values));
  }
  std::ifstream in(path);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "time,value");
  for (double v : values) {
    ASSERT_TRUE(std::getline(in, line));
    char expected[64];
    if (std::isfinite(v))
      std::snprintf(expected, sizeof expected, "%.6g", v);
    else
      std::snprintf(expected, sizeof expected, "nan");
    EXPECT_EQ(line.substr(line.find(',') + 1), expected) << v;
  }
  std::remove(path.c_str());
}

}  // namespace
