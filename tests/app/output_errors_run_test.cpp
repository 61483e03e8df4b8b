// Whole runs of the game executable whose outputs cannot be written: each one is reported and
// the run's exit code says it failed; a run whose outputs all work exits with 0.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/game_run.h"

namespace {

namespace fs = std::filesystem;

using app_test::runGame;
using app_test::RunResult;

TEST(OutputErrorsRun, UnwritableOutputsFailTheRunWithTheReason) {
  fs::path dir = fs::temp_directory_path() / ("output_errors_run_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string data = " --data-dir \"" + dir.string() + "\"";
  struct Case {
    std::string arguments;
    std::string message;
  } cases[] = {
      {"--telemetry /dev/full" + data, "Telemetry: writing \"/dev/full\" failed after "},
      {"--telemetry \"" + (dir / "no" / "t.csv").string() + "\"" + data,
       "Telemetry: cannot write \"" + (dir / "no" / "t.csv").string() + "\""},
      {"--data-dir /dev/null/prefs", "The preference store cannot be kept in --data-dir"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    RunResult r = runGame("--headless --scene CENA1 --seconds 2 " + c.arguments);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
  }
  // The same run with a telemetry file that works: every step is a row, and the exit is 0.
  fs::path csv = dir / "t.csv";
  RunResult ok =
      runGame("--headless --scene CENA1 --seconds 2 --telemetry \"" + csv.string() + "\"" + data);
  EXPECT_EQ(ok.exitCode, 0) << ok.output;
  std::ifstream in(csv);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_GT(lines, 90) << "a header and one row per 20 ms step";
  fs::remove_all(dir);
}

}  // namespace

// A headless run without --data-dir (a test, a benchmark, CI) keeps its preferences in memory:
// the player's saved game in the user's data folder is never opened or changed.
TEST(HeadlessRun, WithoutADataDirLeavesTheUsersSavedGameAlone) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("headless_prefs_" + std::to_string(getpid()));
  fs::remove_all(home);
  fs::create_directories(home);
  const char* before = std::getenv("XDG_DATA_HOME");
  const std::string saved = before ? before : "";
  setenv("XDG_DATA_HOME", home.string().c_str(), 1);
  const auto r = app_test::runGame("--headless --scene CENA1 --seconds 1");
  if (before)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::is_empty(home)) << "a preference file was written under the user's data folder";
  fs::remove_all(home);
}
